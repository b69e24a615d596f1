// Korvel's table: its rows are kept with the rest of what makes the instrument.
#include "engine/variants/subtractive.h"
#include "params/variant_params.h"

namespace orvanta {

const ParamDesc (&kVariantParams)[kNumParams] = Subtractive::kParams;

}  // namespace orvanta
