/*
 * Maps the package list reply onto records through JsonRecord specialisations that name each
 * field's JSON key. Unlike the flow list, where every part is json_default, `d`, `results`, Id,
 * Name and Vendor are json_required; Mode is the only field that may be absent.
 */
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/records.hpp"

namespace korvi {

// The tenant's package list reply: `d` -> `results` -> one record per integration package.

struct PackageRecord {
  std::string Id;
  std::string Name;
  std::string Vendor;
  std::string Mode;  // empty when the reply has none

  // Memberwise equality over all four strings.
  bool operator==(const PackageRecord&) const = default;
};

struct PackageData {
  std::vector<PackageRecord> results;
};

struct PackageApiResponse {
  PackageData d;
};

template <>
struct JsonRecord<PackageRecord> {
  static constexpr std::string_view name = "PackageRecord";
  static constexpr std::tuple fields{
      json_required("Id", &PackageRecord::Id),
      json_required("Name", &PackageRecord::Name),
      json_required("Vendor", &PackageRecord::Vendor),
      json_default("Mode", &PackageRecord::Mode),
  };
};

template <>
struct JsonRecord<PackageData> {
  static constexpr std::string_view name = "PackageData";
  // A `d` without `results` is not read as an empty list here, as IflowData reads it.
  static constexpr std::tuple fields{json_required("results", &PackageData::results)};
};

template <>
struct JsonRecord<PackageApiResponse> {
  static constexpr std::string_view name = "PackageApiResponse";
  static constexpr std::tuple fields{json_required("d", &PackageApiResponse::d)};
};

}  // namespace korvi
