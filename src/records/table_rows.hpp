// records/: the JSON records of replies and files, and the row types of tables.

#pragma once

#include <array>
#include <string>
#include <string_view>

namespace korvi {

// The row types of the program's tables. Each row is a fixed list of text columns: `headers`
// holds the header texts and `fields()` the row's texts, both in column order.

struct PackageRow {
  std::string name;
  std::string vendor;
  std::string mode;

  static constexpr std::array<std::string_view, 3> headers{"Name", "Vendor", "Mode"};
  [[nodiscard]] std::array<std::string_view, 3> fields() const { return {name, vendor, mode}; }
};

struct IflowRow {
  std::string name;
  std::string version;
  std::string sender;
  std::string receiver;
  std::string sender_adapter;
  std::string receiver_adapter;

  static constexpr std::array<std::string_view, 6> headers{
      "Name", "Version", "Sender", "Receiver", "Sender Adapter", "Receiver Adapter"};
  [[nodiscard]] std::array<std::string_view, 6> fields() const {
    return {name, version, sender, receiver, sender_adapter, receiver_adapter};
  }
};

// One service endpoint; `name` is the endpoint's name, shown under "Iflow Name".
struct ServiceEndpointRow {
  std::string name;
  std::string version;
  std::string protocol;
  std::string url;

  static constexpr std::array<std::string_view, 4> headers{"Iflow Name", "Version", "Protocol",
                                                           "Url"};
  [[nodiscard]] std::array<std::string_view, 4> fields() const {
    return {name, version, protocol, url};
  }
};

struct ConfigurationRow {
  std::string iflow_name;
  std::string parameter_key;
  std::string parameter_value;

  static constexpr std::array<std::string_view, 3> headers{"Iflow Name", "Parameter Key",
                                                           "Parameter Value"};
  [[nodiscard]] std::array<std::string_view, 3> fields() const {
    return {iflow_name, parameter_key, parameter_value};
  }
};

struct IflowDetailRow {
  std::string field;
  std::string value;

  static constexpr std::array<std::string_view, 2> headers{"Field", "Value"};
  [[nodiscard]] std::array<std::string_view, 2> fields() const { return {field, value}; }
};

// One configuration parameter of a flow; `parameter_key` is shown under "Parameter Name".
struct IflowParameterRow {
  std::string parameter_key;
  std::string parameter_value;
  std::string data_type;

  static constexpr std::array<std::string_view, 3> headers{"Parameter Name", "Parameter Value",
                                                           "Data Type"};
  [[nodiscard]] std::array<std::string_view, 3> fields() const {
    return {parameter_key, parameter_value, data_type};
  }
};

struct IflowResourceRow {
  std::string name;
  std::string resource_type;

  static constexpr std::array<std::string_view, 2> headers{"Name", "Type"};
  [[nodiscard]] std::array<std::string_view, 2> fields() const { return {name, resource_type}; }
};

}  // namespace korvi
