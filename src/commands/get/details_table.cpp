/*
 * Builds the fourteen label and value rows of a flow's details table from the properties element
 * and the two prepared adapter cells. ID, Name, Version, Package and the two "By" fields are shown
 * as read, even when empty. Only the four free-text fields fall back to an em dash, and both
 * timestamps go through format_date.
 */
#include "commands/get/details_table.hpp"

#include <string_view>

#include "tenant/atom_rows.hpp"
#include "utils/timestamp.hpp"

namespace korvi {
namespace {

constexpr std::string_view em_dash = "—";

// Only an exactly empty text becomes the dash; a text holding only white space is shown as it is.
std::string or_dash(std::string text) { return text.empty() ? std::string(em_dash) : text; }

}  // namespace

std::vector<IflowDetailRow> iflow_detail_rows(const XmlNode& properties, AdapterCells adapters) {
  // Each row reads the named child of the properties element.
  const auto text = [&](std::string_view name) { return child_text(properties, name); };
  return {
      {"ID", text("Id")},
      {"Name", text("Name")},
      {"Version", text("Version")},
      {"Package", text("PackageId")},
      {"Description", or_dash(text("Description"))},
      {"Sender", or_dash(text("Sender"))},
      {"Receiver", or_dash(text("Receiver"))},
      {"Sender Adapter", std::move(adapters.sender)},
      {"Receiver Adapter", std::move(adapters.receiver)},
      {"Created By", text("CreatedBy")},
      {"Created At", format_date(text("CreatedAt"))},
      {"Modified By", text("ModifiedBy")},
      {"Modified At", format_date(text("ModifiedAt"))},
      {"Comment", or_dash(text("Comment"))},
  };
}

}  // namespace korvi
