#pragma once
// Values of every JSON type at every place of a file the program reads: what a hand-edited or
// damaged file may hold. A target runs on its input as it is and then on each variant.
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

// A place is named by its path from the document: member names, and for an array element
// whether it is the first or a later one. The first place of each name is varied, so that every
// member of the first entry and of a later one is tried, without the runs growing with the length
// of a list; at most this many names, in document order.
inline constexpr int kVariedPlaces = 48;

// The text with the first place of each name (the whole document included) replaced by a value
// of each JSON type in turn; nothing for a text that is no JSON.
std::vector<std::string> JsonVariants(const std::string& text);

// run(parts) on the parts as they are, then once for each variant of each part, the other parts
// as they are.
void ForEachVariant(const std::vector<std::string>& parts, const std::function<void(const std::vector<std::string>&)>& run);

}  // namespace fuzz
