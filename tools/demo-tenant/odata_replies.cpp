/*
 * Builds the reply bodies of a demo OData v2 service from a `DemoCatalogue`: JSON lists of
 * packages and flows, Atom XML for a single flow entry, for its configurations and resources, for
 * service endpoints and for message processing logs, plus a service document and a JSON error. The
 * Atom replies are built from three shared pieces: `feed_head` opens a feed, `add_entry_head`
 * opens an entry, and `add_property` writes `d:` properties. The caller of each piece appends the
 * content and the closing tags. Every id and link is relative to `base` followed by "/api/v1/".
 */
#include "odata_replies.hpp"

#include <fmt/format.h>

#include <array>
#include <iterator>
#include <vector>

#include "utils/civil_time.hpp"

namespace korvi::demo {
namespace {

// The default, `m:` and `d:` namespaces used by both the feed heads and the standalone flow entry.
// The `m:` and `d:` prefixes are the ones `add_property` writes.
constexpr std::string_view feed_namespaces =
    R"~(xmlns="http://www.w3.org/2005/Atom" )~"
    R"~(xmlns:m="http://schemas.microsoft.com/ado/2007/08/dataservices/metadata" )~"
    R"~(xmlns:d="http://schemas.microsoft.com/ado/2007/08/dataservices")~";
constexpr std::string_view scheme = "http://schemas.microsoft.com/ado/2007/08/dataservices/scheme";
constexpr std::string_view related =
    "http://schemas.microsoft.com/ado/2007/08/dataservices/related/";

// `text` escaped for XML text and double-quoted attributes. The generated JSON texts hold no quote
// or backslash and need no escaping.
[[nodiscard]] std::string xml_escaped(std::string_view text) {
  // The apostrophe is not escaped. Keys such as Id='…' therefore pass through unchanged, which
  // works because every attribute here is double-quoted.
  std::string out;
  out.reserve(text.size());
  for (const char character : text) {
    switch (character) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += character;
    }
  }
  return out;
}

// An Edm.DateTime as the Atom replies write it: "2024-05-01T10:00:00.123".
[[nodiscard]] std::string atom_time(std::int64_t epoch_ms) {
  // A failed `format_utc` leaves only the milliseconds part. The milliseconds are always three
  // digits, so 1714557600123 ends in ".123" and a value ending in 5 ends in ".005". `<updated>`
  // appends "Z", but properties carry no zone.
  return format_utc(epoch_ms, "%Y-%m-%dT%H:%M:%S").value_or("") +
         fmt::format(".{:03}", epoch_ms % 1000);
}

// The entity key used both as the Atom path and in the JSON metadata URIs, for example
// "IntegrationDesigntimeArtifacts(Id='F1',Version='1.0.0')".
[[nodiscard]] std::string flow_key(const DemoFlow& flow) {
  return fmt::format("IntegrationDesigntimeArtifacts(Id='{}',Version='{}')", flow.id, flow.version);
}

[[nodiscard]] std::string feed_head(std::string_view title, const std::string& base,
                                    std::string_view path, std::int64_t updated_ms) {
  // The `<feed>` element is left open. Callers append entries and then "</feed>". The path is
  // escaped; the title is not, since it is always a literal.
  return fmt::format(
      R"~(<?xml version="1.0" encoding="utf-8"?><feed xml:base="{0}/api/v1/" {1}>)~"
      R"~(<id>{0}/api/v1/{2}</id><title type="text">{3}</title><updated>{4}Z</updated>)~"
      R"~(<author><name/></author><link href="{2}" rel="self" title="{3}"/>)~",
      base, feed_namespaces, xml_escaped(path), title, atom_time(updated_ms));
}

// One property element; an empty value is written as the service writes a null.
void add_property(std::string& out, std::string_view name, std::string_view value) {
  // Because an empty value becomes `m:null`, an empty string can never be written as a value.
  // Every `""` argument below comes out as null.
  if (value.empty()) {
    fmt::format_to(std::back_inserter(out), R"~(<d:{} m:null="true"/>)~", name);
    return;
  }
  fmt::format_to(std::back_inserter(out), "<d:{0}>{1}</d:{0}>", name, xml_escaped(value));
}

void add_entry_head(std::string& out, const std::string& base, std::string_view path,
                    std::string_view title, std::string_view type, std::int64_t updated_ms) {
  // The `<entry>` element is left open for the caller's content and "</entry>". `type` serves both
  // as the category term suffix and as the edit link title.
  fmt::format_to(std::back_inserter(out),
                 R"~(<entry><id>{0}/api/v1/{1}</id><title type="text">{2}</title>)~"
                 R"~(<updated>{3}Z</updated><category term="com.sap.hci.api.{4}" )~"
                 R"~(scheme="{5}"/><link href="{1}" rel="edit" title="{4}"/>)~",
                 base, xml_escaped(path), title, atom_time(updated_ms), type, scheme);
}

void add_flow_properties(std::string& out, const DemoCatalogue& catalogue, const DemoFlow& flow) {
  // `flow.design` must be a valid index into `catalogue.designs`; it is not checked.
  const FlowDesign& design = catalogue.designs[flow.design];
  out += "<m:properties>";
  add_property(out, "Id", flow.id);
  add_property(out, "Version", flow.version);
  add_property(out, "PackageId", flow.package_id);
  add_property(out, "Name", flow.name);
  add_property(out, "Description", fmt::format("Generated flow of the {} design", design.name));
  add_property(out, "Sender", first_system(design, AdapterSide::sender));
  add_property(out, "Receiver", first_system(design, AdapterSide::receiver));
  add_property(out, "CreatedBy", "demo.user");
  // `CreatedAt` and `ModifiedAt` are written as raw millisecond counts, not through `atom_time`.
  add_property(out, "CreatedAt", std::to_string(catalogue.created_ms));
  add_property(out, "ModifiedBy", "demo.user");
  // `ModifiedAt` is one day (86,400,000 ms) after `CreatedAt`.
  add_property(out, "ModifiedAt", std::to_string(catalogue.created_ms + 86'400'000));
  add_property(out, "Comment", "");
  out += "</m:properties>";
}

// The parameters of a flow: an address per adapter, then a few of every flow.
[[nodiscard]] std::vector<std::array<std::string, 3>> parameters(const DemoCatalogue& catalogue,
                                                                 const DemoFlow& flow) {
  std::vector<std::array<std::string, 3>> rows;
  for (const DesignAdapter& adapter : catalogue.designs[flow.design].adapters) {
    const bool sender = adapter.side == AdapterSide::sender;
    // Each row is key, value and XSD type. A sender address is a path under the package and the
    // flow; a receiver address is a URL built from the system name and the flow id.
    rows.push_back({fmt::format("{}_{}_Address", adapter.system, sender ? "Sender" : "Receiver"),
                    sender ? fmt::format("/{}/{}", flow.package_id, flow.id)
                           : fmt::format("https://{}.example.com/api/{}", adapter.system, flow.id),
                    "xsd:string"});
  }
  // These two rows are appended for every flow, so even a design without adapters has two
  // parameters.
  rows.push_back({"Credential_Name", fmt::format("{}_Credentials", flow.package_id), "xsd:string"});
  rows.push_back({"Retry_Count", "3", "xsd:integer"});
  return rows;
}

}  // namespace

// Values go into the JSON without escaping, so package ids, names, vendors and modes must hold no
// quote or backslash. With no packages the reply is an empty results array.
std::string packages_json(const DemoCatalogue& catalogue, const std::string& base) {
  std::string out = R"~({"d":{"results":[)~";
  for (const DemoPackage& package : catalogue.packages) {
    // A comma is written before every package except the first, which is found by comparing
    // addresses.
    if (&package != &catalogue.packages.front()) out += ',';
    fmt::format_to(
        std::back_inserter(out),
        R"~({{"__metadata":{{"id":"{0}/api/v1/IntegrationPackages('{1}')","uri":"{0}/api/v1/)~"
        R"~(IntegrationPackages('{1}')","type":"com.sap.hci.api.IntegrationPackage"}},"Id":"{1}",)~"
        R"~("Name":"{2}","Description":"Generated package {1}","ShortText":"{2}",)~"
        R"~("Version":"1.0.0","Vendor":"{3}","Mode":"{4}","SupportedPlatform":"SAP Cloud )~"
        R"~(Integration","ModifiedBy":"demo.user","CreationDate":"{5}","ModifiedDate":"{5}",)~"
        R"~("CreatedBy":"demo.user","Products":"","Keywords":"","Countries":"","Industries":"",)~"
        R"~("LineOfBusiness":"","PartnerContent":false,"UpdateAvailable":false,)~"
        R"~("IntegrationDesigntimeArtifacts":{{"__deferred":{{"uri":"{0}/api/v1/)~"
        R"~(IntegrationPackages('{1}')/IntegrationDesigntimeArtifacts"}}}}}})~",
        base, package.id, package.name, package.vendor, package.mode, catalogue.created_ms);
  }
  // Closes the results array, the "d" object and the outer object.
  out += "]}}";
  return out;
}

std::string flows_json(const DemoCatalogue& catalogue, const DemoPackage& package,
                       const std::string& base) {
  std::string out = R"~({"d":{"results":[)~";
  for (const DemoFlow& flow : package.flows) {
    if (&flow != &package.flows.front()) out += ',';
    const FlowDesign& design = catalogue.designs[flow.design];
    // Unlike the Atom entry, this JSON gives `created_ms` as both `CreatedAt` and `ModifiedAt`.
    // `Sender` and `Receiver` come from the first adapter on each side.
    fmt::format_to(
        std::back_inserter(out),
        R"~({{"__metadata":{{"id":"{0}/api/v1/{1}","uri":"{0}/api/v1/{1}","media_src":)~"
        R"~("{0}/api/v1/{1}/$value","content_type":"application/octet-stream","type":)~"
        R"~("com.sap.hci.api.IntegrationDesigntimeArtifact"}},"Id":"{2}","Version":"{3}",)~"
        R"~("PackageId":"{4}","Name":"{5}","Description":"Generated flow of the {6} design",)~"
        R"~("Sender":"{7}","Receiver":"{8}","CreatedBy":"demo.user","CreatedAt":"{9}",)~"
        R"~("ModifiedBy":"demo.user","ModifiedAt":"{9}","ArtifactContent":null,)~"
        R"~("Configurations":{{"__deferred":{{"uri":"{0}/api/v1/{1}/Configurations"}}}},)~"
        R"~("Resources":{{"__deferred":{{"uri":"{0}/api/v1/{1}/Resources"}}}}}})~",
        base, flow_key(flow), flow.id, flow.version, flow.package_id, flow.name, design.name,
        first_system(design, AdapterSide::sender), first_system(design, AdapterSide::receiver),
        catalogue.created_ms);
  }
  out += "]}}";
  return out;
}

std::string flow_entry_atom(const DemoCatalogue& catalogue, const DemoFlow& flow,
                            const std::string& base) {
  const std::string key = flow_key(flow);
  // A standalone entry rather than a feed, so it writes its own XML header and namespaces instead
  // of calling `feed_head`.
  std::string out =
      fmt::format(R"~(<?xml version="1.0" encoding="utf-8"?><entry xml:base="{}/api/v1/" {}>)~",
                  base, feed_namespaces);
  fmt::format_to(
      std::back_inserter(out),
      R"~(<id>{0}/api/v1/{1}</id><title type="text">IntegrationDesigntimeArtifacts</title>)~"
      R"~(<updated>{2}Z</updated><category term="com.sap.hci.api.IntegrationDesigntimeArtifact" )~"
      R"~(scheme="{3}"/><link href="{1}" rel="edit" title="IntegrationDesigntimeArtifact"/>)~"
      R"~(<link href="{1}/Configurations" rel="{4}Configurations" title="Configurations" )~"
      R"~(type="application/atom+xml;type=feed"/><link href="{1}/Resources" )~"
      R"~(rel="{4}Resources" title="Resources" type="application/atom+xml;type=feed"/>)~"
      R"~(<content type="application/octet-stream" src="{1}/$value"/>)~",
      base, xml_escaped(key), atom_time(catalogue.created_ms), scheme, related);
  // The properties follow `<content>` inside the entry rather than sitting within it, as in a
  // media link entry whose content is the `$value` archive.
  add_flow_properties(out, catalogue, flow);
  out += "</entry>";
  return out;
}

std::string configurations_atom(const DemoCatalogue& catalogue, const DemoFlow& flow,
                                const std::string& base) {
  const std::string path = flow_key(flow) + "/Configurations";
  std::string out = feed_head("Configurations", base, path, catalogue.created_ms);
  // One entry per parameter, addressed as Configurations('key').
  for (const auto& [key, value, type] : parameters(catalogue, flow)) {
    add_entry_head(out, base, fmt::format("Configurations('{}')", key), "Configurations",
                   "Configuration", catalogue.created_ms);
    out += R"~(<content type="application/xml"><m:properties>)~";
    add_property(out, "ParameterKey", key);
    add_property(out, "ParameterValue", value);
    add_property(out, "DataType", type);
    out += "</m:properties></content></entry>";
  }
  out += "</feed>";
  return out;
}

std::string resources_atom(const DemoCatalogue& catalogue, const DemoFlow& flow,
                           const std::string& base) {
  const FlowDesign& design = catalogue.designs[flow.design];
  // Every flow has the same three resources; only the names of the mapping and the schema vary,
  // taken from the design and the package.
  const std::array<std::array<std::string, 2>, 3> resources = {{
      {"script1.groovy", "groovy"},
      {design.name + ".mmap", "mmap"},
      {flow.package_id + ".xsd", "xsd"},
  }};
  const std::string path = flow_key(flow) + "/Resources";
  std::string out = feed_head("Resources", base, path, catalogue.created_ms);
  for (const auto& [name, type] : resources) {
    add_entry_head(out, base, fmt::format("Resources(Name='{}',ResourceType='{}')", name, type),
                   "Resources", "Resource", catalogue.created_ms);
    out += R"~(<content type="application/xml"><m:properties>)~";
    add_property(out, "Name", name);
    add_property(out, "ResourceType", type);
    // Both of these properties come out as `m:null`.
    add_property(out, "ReferencedResourceType", "");
    add_property(out, "ResourceContent", "");
    out += "</m:properties></content></entry>";
  }
  out += "</feed>";
  return out;
}

std::string service_endpoints_atom(const DemoCatalogue& catalogue, const std::string& base) {
  std::string out = feed_head("ServiceEndpoints", base, "ServiceEndpoints", catalogue.created_ms);
  for (const DemoPackage& package : catalogue.packages) {
    for (const DemoFlow& flow : package.flows) {
      const FlowDesign& design = catalogue.designs[flow.design];
      // `front()` needs the design to have at least one adapter. Only flows whose first adapter is
      // an HTTPS or SOAP sender get an endpoint; all others are skipped.
      const DesignAdapter& first = design.adapters.front();
      if (first.side != AdapterSide::sender ||
          (first.component_type != "HTTPS" && first.component_type != "SOAP")) {
        continue;
      }
      // The flow id appears twice, for example "F1$endpointAddress=F1".
      const std::string id = fmt::format("{}$endpointAddress={}", flow.id, flow.id);
      const std::string path = fmt::format("ServiceEndpoints('{}')", id);
      add_entry_head(out, base, path, "ServiceEndpoints", "ServiceEndpoint", catalogue.created_ms);
      // Opens an inline EntryPoints feed holding exactly one entry. Its `feed`, `m:inline` and
      // `link` elements are closed on the line after its properties.
      fmt::format_to(
          std::back_inserter(out),
          R"~(<link href="{0}/EntryPoints" rel="{1}EntryPoints" title="EntryPoints" )~"
          R"~(type="application/atom+xml;type=feed"><m:inline><feed>)~"
          R"~(<id>{2}/api/v1/{0}/EntryPoints</id><title type="text">EntryPoints</title>)~",
          xml_escaped(path), related, base);
      add_entry_head(out, base, fmt::format("EntryPoints('{}')", flow.id), "EntryPoints",
                     "EntryPoint", catalogue.created_ms);
      out += R"~(<content type="application/xml"><m:properties>)~";
      add_property(out, "Name", flow.name);
      add_property(out, "Url", fmt::format("{}/http/{}/{}", base, flow.package_id, flow.id));
      // A SOAP adapter gives entry point type "SOAP" and protocol "SOAP"; an HTTPS adapter gives
      // "PROD" and "REST".
      add_property(out, "Type", first.component_type == "SOAP" ? "SOAP" : "PROD");
      add_property(out, "AdditionalInformation", "");
      out += "</m:properties></content></entry></feed></m:inline></link>";
      out += R"~(<content type="application/xml"><m:properties>)~";
      add_property(out, "Name", flow.name);
      add_property(out, "Id", id);
      add_property(out, "Title", flow.name);
      add_property(out, "Version", flow.version);
      add_property(out, "Summary", flow.name);
      add_property(out, "Description", "");
      add_property(out, "LastUpdated", atom_time(catalogue.created_ms));
      add_property(out, "Protocol", first.component_type == "SOAP" ? "SOAP" : "REST");
      out += "</m:properties></content></entry>";
    }
  }
  out += "</feed>";
  return out;
}

std::string logs_atom(std::span<const DemoLogEntry* const> entries, const std::string& base) {
  // The feed's `updated` time is taken from the first entry, which is the newest one in
  // newest-first order. With no entries it falls back to the epoch.
  const std::int64_t updated = entries.empty() ? 0 : entries.front()->start_ms;
  std::string out = feed_head("MessageProcessingLogs", base, "MessageProcessingLogs", updated);
  // Reserves about 2,100 bytes per entry, a rough size for one log entry.
  out.reserve(out.size() + entries.size() * 2'100);
  for (const DemoLogEntry* entry : entries) {
    const std::string path = fmt::format("MessageProcessingLogs('{}')", entry->guid);
    add_entry_head(out, base, path, "MessageProcessingLogs", "MessageProcessingLog",
                   entry->start_ms);
    // Six navigation links per entry, each relative to the entry's own path.
    for (const char* link : {"CustomHeaderProperties", "MessageStoreEntries", "ErrorInformation",
                             "AdapterAttributes", "Attachments", "Runs"}) {
      fmt::format_to(std::back_inserter(out),
                     R"~(<link href="{0}/{1}" rel="{2}{1}" title="{1}" )~"
                     R"~(type="application/atom+xml;type=feed"/>)~",
                     path, link, related);
    }
    out += R"~(<content type="application/xml"><m:properties>)~";
    add_property(out, "MessageGuid", entry->guid);
    // `substr(6)` throws `std::out_of_range` on a GUID shorter than six characters, and `substr(2,
    // 16)` below throws on one shorter than two.
    add_property(out, "CorrelationId", "AGcorr" + entry->guid.substr(6));
    add_property(out, "ApplicationMessageId", "");
    add_property(out, "ApplicationMessageType", "");
    add_property(out, "LogStart", atom_time(entry->start_ms));
    // An `end_ms` of 0 is written as a null `LogEnd`.
    add_property(out, "LogEnd", entry->end_ms == 0 ? "" : atom_time(entry->end_ms));
    // `Sender` and `Receiver` are fixed values for every entry, whatever the entry's flow is.
    add_property(out, "Sender", "Webshop");
    add_property(out, "Receiver", "ERP");
    add_property(out, "IntegrationFlowName", entry->flow->id);
    add_property(out, "Status", entry->status);
    add_property(out, "AlternateWebLink",
                 fmt::format("{}/itspaces/shell/monitoring/MessageDetails/%7B%22messageGuid%22:"
                             "%22{}%22%7D",
                             base, entry->guid));
    // The complex property is written directly because `add_property` only writes plain text
    // values. Only the flow name is escaped here.
    fmt::format_to(std::back_inserter(out),
                   R"~(<d:IntegrationArtifact m:type="com.sap.hci.api.IntegrationArtifact">)~"
                   R"~(<d:Id>{0}</d:Id><d:Name>{1}</d:Name><d:Type>INTEGRATION_FLOW</d:Type>)~"
                   R"~(<d:PackageId>{2}</d:PackageId></d:IntegrationArtifact>)~",
                   entry->flow->id, xml_escaped(entry->flow->name), entry->flow->package_id);
    add_property(out, "LogLevel", "INFO");
    add_property(out, "CustomStatus", entry->status);
    add_property(out, "TransactionId", entry->guid.substr(2, 16));
    out += "</m:properties></content></entry>";
  }
  out += "</feed>";
  return out;
}

std::string service_document(const std::string& base) {
  std::string out = fmt::format(
      R"~(<?xml version="1.0" encoding="utf-8"?><service xml:base="{}/api/v1/" )~"
      R"~(xmlns="http://www.w3.org/2007/app" xmlns:atom="http://www.w3.org/2005/Atom">)~"
      R"~(<workspace><atom:title>Default</atom:title>)~",
      base);
  // Lists the four entity sets that the other replies here serve.
  for (const char* set : {"IntegrationPackages", "IntegrationDesigntimeArtifacts",
                          "ServiceEndpoints", "MessageProcessingLogs"}) {
    fmt::format_to(std::back_inserter(out),
                   R"~(<collection href="{0}"><atom:title>{0}</atom:title></collection>)~", set);
  }
  out += "</workspace></service>";
  return out;
}

std::string error_json(std::string_view code, std::string_view message) {
  // `code` and `message` are not escaped, so they must hold no quote or backslash to stay valid
  // JSON.
  return fmt::format(R"~({{"error":{{"code":"{}","message":{{"lang":"en","value":"{}"}}}}}})~",
                     code, message);
}

}  // namespace korvi::demo
