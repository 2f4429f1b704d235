/*
 * Tests the reading of an iflow details response: details_properties locates the properties
 * element in a parsed XmlDocument, and iflow_detail_rows turns it, plus two adapter cells, into
 * the labelled rows of the details table.
 */
#include "commands/get/fetch_details.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/get/details_table.hpp"
#include "support/thrown_error.hpp"
#include "tenant/atom_rows.hpp"

namespace korvi {
namespace {

const std::string metadata = "http://schemas.microsoft.com/ado/2007/08/dataservices/metadata";

// The Id text of the properties element that details_properties finds, or its error.
std::string found_id(const std::string& document_text) {
  std::string id;
  const std::string error = test::thrown_error([&] {
    const XmlDocument document = XmlDocument::parse(document_text);
    id = child_text(details_properties(document), "Id");
  });
  // thrown_error gives "no error" when the call returns normally, so the Id is returned only then.
  return error == "no error" ? id : error;
}

// The element is found by local name alone, whatever its prefix or namespace, at any depth and in
// document order. So the nested one beats a later, shallower one, and an empty first one gives an
// empty Id. The name is case-sensitive and must be whole, and text content does not count.
TEST(DetailsProperties, TakesTheFirstPropertiesElementAnywhere) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<entry xmlns:m=\"" + metadata + "\"><m:properties><Id>m</Id></m:properties></entry>", "m"},
      {"<entry xmlns:z=\"urn:other\"><z:properties><Id>z</Id></z:properties></entry>", "z"},
      {"<properties><Id>root</Id></properties>", "root"},
      {"<feed><entry><content><deep><properties><Id>deep</Id></properties></deep></content>"
       "</entry><properties><Id>later</Id></properties></feed>",
       "deep"},
      {"<entry><properties/><properties><Id>second</Id></properties></entry>", ""},
      {"<entry><Properties><Id>x</Id></Properties><propertiesX/><content>properties</content>"
       "</entry>",
       "missing <m:properties> in response"},
  };
  for (const auto& [document, id] : cases) EXPECT_EQ(found_id(document), id) << document;
}

// The detail rows as "Field=Value" lines.
std::string detail_lines(const std::string& properties) {
  // Wrapping the fields in a properties element lets details_properties find the root itself.
  const XmlDocument document = XmlDocument::parse("<properties>" + properties + "</properties>");
  std::string lines;
  for (const IflowDetailRow& row :
       iflow_detail_rows(details_properties(document), {"S-cell", "R-cell"})) {
    lines += row.field + "=" + row.value + "\n";
  }
  return lines;
}

// Rows come in a fixed order whatever order the source fields have, and the two adapter rows are
// the passed cells. CreatedAt 0 becomes 01-01-1970, and a time with an offset is shifted to UTC:
// 10:15:30+02:00 shows as 08:15:30.
TEST(IflowDetailRows, ShowsTheFourteenFieldsInOrder) {
  EXPECT_EQ(
      detail_lines("<Comment>c</Comment><ModifiedAt>2024-06-03T10:15:30+02:00</ModifiedAt>"
                   "<ModifiedBy>m</ModifiedBy><CreatedAt>0</CreatedAt><CreatedBy>c</CreatedBy>"
                   "<Receiver>r</Receiver><Sender>s</Sender><Description>d</Description>"
                   "<PackageId>p</PackageId><Version>1</Version><Name>n</Name><Id>i</Id>"),
      "ID=i\nName=n\nVersion=1\nPackage=p\nDescription=d\nSender=s\nReceiver=r\n"
      "Sender Adapter=S-cell\nReceiver Adapter=R-cell\nCreated By=c\nCreated At=01-01-1970\n"
      "Modified By=m\nModified At=2024-06-03 08:15:30 UTC\nComment=c\n");
  // Blank Description, Sender and Receiver and an absent Comment show a dash, while blank or
  // absent identity fields stay empty. A Name holding only a child element reads as empty. Dates
  // that do not parse are shown trimmed but otherwise as given.
  EXPECT_EQ(detail_lines("<Description> </Description><Sender/><Receiver>\n\t</Receiver>"
                         "<CreatedAt> yesterday </CreatedAt><ModifiedAt>/Date(1)/</ModifiedAt>"
                         "<Name><b>nested</b></Name>"),
            "ID=\nName=\nVersion=\nPackage=\nDescription=—\nSender=—\nReceiver=—\n"
            "Sender Adapter=S-cell\nReceiver Adapter=R-cell\nCreated By=\nCreated At=yesterday\n"
            "Modified By=\nModified At=/Date(1)/\nComment=—\n");
}

}  // namespace
}  // namespace korvi
