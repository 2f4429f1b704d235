#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/records.hpp"

namespace korvi {

// The integration-flow list reply of one package: `d` -> `results` -> one record per flow. Every
// part may be absent: the reply then lists no flows, and a flow lacks that field.

struct IflowRecord {
  std::optional<std::string> Id;
  std::optional<std::string> Name;
  std::optional<std::string> Version;
  std::optional<std::string> Sender;
  std::optional<std::string> Receiver;

  bool operator==(const IflowRecord&) const = default;
};

struct IflowData {
  std::vector<IflowRecord> results;
};

struct IflowApiResponse {
  IflowData d;
};

template <>
struct JsonRecord<IflowRecord> {
  static constexpr std::string_view name = "IflowRecord";
  static constexpr std::tuple fields{
      json_default("Id", &IflowRecord::Id),
      json_default("Name", &IflowRecord::Name),
      json_default("Version", &IflowRecord::Version),
      json_default("Sender", &IflowRecord::Sender),
      json_default("Receiver", &IflowRecord::Receiver),
  };
};

template <>
struct JsonRecord<IflowData> {
  static constexpr std::string_view name = "IflowData";
  static constexpr std::tuple fields{json_default("results", &IflowData::results)};
};

template <>
struct JsonRecord<IflowApiResponse> {
  static constexpr std::string_view name = "IflowApiResponse";
  static constexpr std::tuple fields{json_default("d", &IflowApiResponse::d)};
};

}  // namespace korvi
