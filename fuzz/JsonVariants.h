#pragma once
// Values of every JSON type at every place of a file the program reads: what a hand-edited or
// damaged file may hold. A target runs on its input as it is and then on each variant.
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

// Places of one text that are varied: the first values in document order.
inline constexpr int kVariedPlaces = 12;

// The text with each of its first kVariedPlaces values (the whole document included) replaced by
// a value of each JSON type in turn; nothing for a text that is no JSON.
std::vector<std::string> JsonVariants(const std::string& text);

// run(parts) on the parts as they are, then once for each variant of each part, the other parts
// as they are.
void ForEachVariant(const std::vector<std::string>& parts, const std::function<void(const std::vector<std::string>&)>& run);

}  // namespace fuzz
