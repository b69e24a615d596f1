#include "tools/validate/editor_no_display.h"

namespace orvanta::validate {

NoDisplayAnswer openEditorWithoutDisplay(const std::string&) {
    return {{}, "it does not apply on Windows, where a window needs no display connection"};
}

}  // namespace orvanta::validate
