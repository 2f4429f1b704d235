/*
 * Turns a flow's adapters into the sender and receiver cells of a table. Each side's component
 * types are counted by summarize_counts, and an em dash stands for a side whose summary comes out
 * empty, or for both sides when there are no adapters at all.
 */
#include "adapters/adapter_cells.hpp"

#include <string_view>

#include "adapters/adapter_extraction.hpp"
#include "utils/count_summary.hpp"

namespace korvi {
namespace {

constexpr std::string_view em_dash = "—";

// The views are copied into strings because summarize_counts takes strings. An empty summary
// becomes the dash, so a side with no adapters still gets a visible cell.
std::string summary_of(const std::vector<std::string_view>& names) {
  std::string summary = summarize_counts(std::vector<std::string>(names.begin(), names.end()));
  return summary.empty() ? std::string(em_dash) : summary;
}

}  // namespace

AdapterCells adapter_cells(const std::optional<std::vector<Adapter>>& adapters) {
  // A missing vector means the adapters could not be read. An empty vector still goes through both
  // summaries.
  if (!adapters) return {std::string(em_dash), std::string(em_dash)};
  return {summary_of(sender_adapter_names(*adapters)),
          summary_of(receiver_adapter_names(*adapters))};
}

}  // namespace korvi
