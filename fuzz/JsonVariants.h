#pragma once
// Values of every JSON type at every place of a file the program reads: what a hand-edited or
// damaged file may hold. A target runs on its input as it is and then on some of its variants.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <json/json.h>

namespace fuzz {

// A place is named by its path from the document: member names, and for an array element
// whether it is the first or a later one. The first place of each name is varied, so that every
// member of the first entry and of a later one is tried, without the runs growing with the length
// of a list; at most this many names, in document order.
inline constexpr int kVariedPlaces = 48;

// How many variants an input runs besides itself under the fuzzer: each run of an editor costs
// milliseconds, a few hundred of them seconds. The input's bytes pick them, so that the fuzzer's
// mutations of an input try the others.
inline constexpr std::size_t kVariantsPerInput = 2;

// The text with the first place of each name (the whole document included) replaced by a value
// of each JSON type in turn; none for a text that is no JSON.
class JsonVariants {
public:
    explicit JsonVariants(const std::string& text);

    std::size_t Count() const;
    // Variant `index` (below Count()), made when asked: a document's variants together are large.
    std::string Variant(std::size_t index) const;

private:
    Json::Value document_;
    std::vector<int> places_;
    std::vector<Json::Value> replacements_;
};

// A corpus replay runs every variant of each input, which stands for them all; a fuzzer run
// only the few its input picks.
void RunEveryVariant();

// run(parts) on the parts as they are, then on variants of them, each a variant of one part with
// the other parts as they are.
void ForEachVariant(const std::vector<std::string>& parts, const std::function<void(const std::vector<std::string>&)>& run);

}  // namespace fuzz
