#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvi::test {

// The children of a properties element and the text that its value "Name" has among them: the
// first child element of that local name, its first child node when that is text, trimmed.
struct PropertyValueCase {
  std::string children;
  std::optional<std::string> text;
};

inline std::vector<PropertyValueCase> property_value_cases() {
  return {
      {"<d:Name>  x  </d:Name>", "x"},
      {"<d:Other>x</d:Other>", std::nullopt},
      {"<d:Name/>", std::nullopt},
      {"<d:Name></d:Name>", std::nullopt},
      {"<d:Name> \n\t </d:Name>", std::nullopt},
      {"<d:Name><!--c-->text</d:Name>", std::nullopt},
      {"<d:Name><?p?>text</d:Name>", std::nullopt},
      {"<d:Name>a<d:b/>c</d:Name>", "a"},
      {"<d:Name>a<!--c-->c</d:Name>", "a"},
      {"<d:Name/><d:Name>x</d:Name>", std::nullopt},
      {"<d:Name>first</d:Name><d:Name>second</d:Name>", "first"},
      {"<d:Other><d:Name>x</d:Name></d:Other>", std::nullopt},
      {"<Name>plain</Name>", "plain"},
      {"<z:Name xmlns:z=\"urn:z\">other</z:Name>", "other"},
      {"<d:name>x</d:name>", std::nullopt},
      {"<!--c--><?p?>lead<d:Name>x</d:Name>", "x"},
      {"<d:Name>\xC2\xA0x  y\xE3\x80\x80</d:Name>", "x  y"},
      {"<d:Name><![CDATA[ <x> ]]></d:Name>", "<x>"},
      {"<d:Name> a<![CDATA[b]]>&amp;c&#x20;</d:Name>", "ab&c"},
      {"<d:Name>&amp;b&#x20;</d:Name>", "&b"},
  };
}

}  // namespace korvi::test
