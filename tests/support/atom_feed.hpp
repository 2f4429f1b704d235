#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvi::test {

// One case of a collector: the entries of a feed and the records they give.
template <typename Record>
struct CollectCase {
  std::string entries;
  std::vector<Record> records;
};

// An Atom feed that binds the prefixes m: and d: as the service does, around `entries`.
inline std::string atom_feed(std::string_view entries) {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
             "<feed xmlns=\"http://www.w3.org/2005/Atom\""
             " xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\""
             " xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\">") +
         std::string(entries) + "</feed>";
}

// One entry whose content holds a properties element around `properties`.
inline std::string atom_entry(std::string_view properties) {
  return "<entry><id>x</id><content type=\"application/xml\"><m:properties>" +
         std::string(properties) + "</m:properties></content></entry>";
}

}  // namespace korvi::test
