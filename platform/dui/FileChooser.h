#pragma once
// What the desktop's file choosers share: the outcome of one dialog and the filter's patterns
// in a form that ignores case.
#include <string>
#include <vector>

#include "platform/dui/FileDialog.h"

namespace dui {

enum class ChooserResult {
    Chosen,
    Cancelled,
    Unavailable,  // this chooser is not there: try the next one
};

enum class ChooserKind { Open, Save };

// The filter's patterns ("*.json;" -> {"*.[jJ][sS][oO][nN]"}): every letter matches either case.
std::vector<std::string> CaseInsensitivePatterns(const FileDialogFilter& filter);

// The path of a file: URI, percent escapes decoded; empty for any other URI.
std::string PathFromFileUri(const std::string& uri);

}  // namespace dui
