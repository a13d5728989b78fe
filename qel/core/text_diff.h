// Line differences between two texts, as the unified diff of `diff -u` shows them: what a
// dry run would change in a file, in the form people and `patch` read.
#pragma once

#include <string>
#include <string_view>

namespace qel {

// The unified diff that turns `before` into `after`, with `context` unchanged lines around
// each change, headed "--- beforeLabel" and "+++ afterLabel"; empty when the texts are
// the same. A last line without a line break is marked "\ No newline at end of file".
// Texts that differ in very many places get a diff that is correct but not the shortest.
std::string UnifiedDiff(std::string_view before, std::string_view after, std::string_view beforeLabel,
                        std::string_view afterLabel, int context = 3);

}  // namespace qel
