// The constant parameter table of the instrument this library is built as.
#pragma once

#include "params/param_desc.h"

namespace orvanta {

extern const ParamDesc (&kVariantParams)[kNumParams];

}  // namespace orvanta
