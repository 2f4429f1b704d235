#pragma once

// The records of the profile store and of the credentials file that `config set` reads.

#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "json/records.hpp"

namespace korvi {

// One profile: the OAuth client credentials of a service instance, its token endpoint and the
// tenant's API base URL.
struct OauthConfig {
  std::string createdate;
  std::string clientid;
  std::string clientsecret;
  std::string tokenurl;
  std::string url;
};

template <>
struct JsonRecord<OauthConfig> {
  static constexpr std::string_view name = "OauthConfig";
  static constexpr std::tuple fields{
      json_required("createdate", &OauthConfig::createdate),
      json_required("clientid", &OauthConfig::clientid),
      json_required("clientsecret", &OauthConfig::clientsecret),
      json_required("tokenurl", &OauthConfig::tokenurl),
      json_required("url", &OauthConfig::url),
  };
};

// The profile store: the default profile's name and the profiles by name, in no order.
struct ConfigFile {
  std::string default_profile = "default";
  std::unordered_map<std::string, OauthConfig> profiles;
};

template <>
struct JsonRecord<ConfigFile> {
  static constexpr std::string_view name = "ConfigFile";
  static constexpr std::tuple fields{
      json_default("default_profile", &ConfigFile::default_profile),
      json_default("profiles", &ConfigFile::profiles),
  };
};

// The wrapped form of a credentials file: the profile under the key `oauth`.
struct OauthFile {
  OauthConfig oauth;
};

template <>
struct JsonRecord<OauthFile> {
  static constexpr std::string_view name = "OauthFile";
  static constexpr std::tuple fields{json_required("oauth", &OauthFile::oauth)};
};

}  // namespace korvi
