/*
 * Runs 'get iflow <id> <version>' against a canned tenant that answers in OData Atom XML, and
 * checks the exact terminal output and the requests made. The command first fetches the flow's
 * details entry. It then uses the Id and Version read from that reply to request the archive and,
 * for --configurations or --resources, the matching feeds, with all three in flight together. The
 * details become a two-column table whose adapter rows are counted from the archive's flow
 * document. Each requested section becomes a titled table, or a "No ... found" line with count
 * zero. GetIflowTest owns one TenantHome and helpers that register replies, run the command and
 * read back request targets and headers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "e2e/tenant_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/flow_archive.hpp"

namespace korvi {
namespace {

using test::CannedReply;
using test::HeaderList;
using test::RecordedRequest;
using test::TenantHome;

// The Content-Type of a single-entry reply, used for the details.
const HeaderList atom_entry_type = {
    {"Content-Type", "application/atom+xml;type=entry;charset=utf-8"}};
// The Content-Type of a collection reply, used for the configurations and resources feeds.
const HeaderList atom_feed_type = {
    {"Content-Type", "application/atom+xml;type=feed;charset=utf-8"}};

// The Atom default namespace plus the m and d prefixes for metadata and property elements,
// declared on the root of each generated document.
const std::string odata_namespaces =
    " xmlns=\"http://www.w3.org/2005/Atom\""
    " xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\""
    " xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\"";

// The path of one flow version and of its archive, configurations and resources.
std::string flow_path(const std::string& id, const std::string& version) {
  // For kId and kVersion this is
  // /api/v1/IntegrationDesigntimeArtifacts(Id='Order_Replication',Version='1.0.3'). The values go
  // in unencoded, and the three paths below append /$value, /Configurations and /Resources to it.
  return "/api/v1/IntegrationDesigntimeArtifacts(Id='" + id + "',Version='" + version + "')";
}
std::string archive_path(const std::string& id, const std::string& version) {
  return flow_path(id, version) + "/$value";
}
std::string configurations_path(const std::string& id, const std::string& version) {
  return flow_path(id, version) + "/Configurations";
}
std::string resources_path(const std::string& id, const std::string& version) {
  return flow_path(id, version) + "/Resources";
}

const std::string kId = "Order_Replication";
const std::string kVersion = "1.0.3";

// A details reply as the service sends it: a media entry whose properties follow its content.
std::string details_entry(const std::string& properties) {
  // The entry's own relative address, reused for its id, its edit and Configurations links and the
  // src of its content.
  const std::string self =
      "IntegrationDesigntimeArtifacts(Id='" + kId + "',Version='" + kVersion + "')";
  // The content's src names the archive, but the command builds its sub-requests from the Id and
  // Version properties instead. The empty-texts test keeps this same src and still sees the paths
  // with empty values requested.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<entry xml:base=\"https://tenant/api/v1/\"" +
         odata_namespaces + "><id>https://tenant/api/v1/" + self +
         "</id><title type=\"text\">IntegrationDesigntimeArtifacts</title>"
         "<updated>2024-06-03T08:20:00Z</updated><category"
         " term=\"com.sap.hci.api.IntegrationDesigntimeArtifact\""
         " scheme=\"http://schemas.microsoft.com/ado/2007/08/dataservices/scheme\"/><link href=\"" +
         self + "\" rel=\"edit\" title=\"IntegrationDesigntimeArtifact\"/><link href=\"" + self +
         "/Configurations\" rel=\"http://schemas.microsoft.com/ado/2007/08/dataservices/related/"
         "Configurations\" type=\"application/atom+xml;type=feed\" title=\"Configurations\"/>"
         "<content type=\"application/octet-stream\" src=\"" +
         self + "/$value\"/>\n<m:properties>" + properties + "</m:properties>\n</entry>\n";
}

// The properties of the flow with `id` and `version` as the details reply gives them.
std::string flow_properties(const std::string& id, const std::string& version) {
  // Description is a single space and Receiver is empty, and the details table shows both as
  // dashes. CreatedAt is given in milliseconds and ModifiedAt as an ISO timestamp, so the table
  // covers both date forms.
  return "<d:Id>" + id + "</d:Id><d:Version>" + version +
         "</d:Version><d:PackageId>SalesOrders</d:PackageId><d:Name>Replicate sales orders to "
         "ERP</d:Name>"
         "<d:Description> </d:Description><d:Sender>ERP</d:Sender><d:Receiver/>"
         "<d:CreatedBy>alice@example.com</d:CreatedBy><d:CreatedAt>1714557600000</d:CreatedAt>"
         "<d:ModifiedBy>bob</d:ModifiedBy><d:ModifiedAt>2024-06-03T08:15:30Z</d:ModifiedAt>"
         "<d:ArtifactContent m:null=\"true\"/>";
}

// The collection name serves as both the feed's id and its title. The entries are inserted as
// given, so an empty string yields a feed with no entries.
std::string atom_feed(const std::string& collection, const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xml:base=\"https://tenant/api/v1/\"" +
         odata_namespaces + "><id>https://tenant/api/v1/" + collection +
         "</id><title type=\"text\">" + collection +
         "</title><updated>2024-06-03T08:20:00Z</updated><author><name/></author>\n" + entries +
         "</feed>\n";
}

// Unlike the details entry, a feed entry carries its m:properties inside content; every parameter
// here is typed xsd:string.
std::string configuration_entry(const std::string& key, const std::string& value) {
  return "<entry><id>https://tenant/api/v1/Configurations('" + key +
         "')</id><title type=\"text\">Configurations</title><updated>2024-06-03T08:20:00Z"
         "</updated><category term=\"com.sap.hci.api.Configuration\""
         " scheme=\"http://schemas.microsoft.com/ado/2007/08/dataservices/scheme\"/>"
         "<link href=\"Configurations('" +
         key +
         "')\" rel=\"edit\" title=\"Configuration\"/><content type=\"application/xml\">"
         "<m:properties><d:ParameterKey>" +
         key + "</d:ParameterKey><d:ParameterValue>" + value +
         "</d:ParameterValue><d:DataType>xsd:string</d:DataType></m:properties></content>"
         "</entry>\n";
}

// Each resource entry holds a name and a type, with the referenced type and the content null.
std::string resource_entry(const std::string& name, const std::string& type) {
  return "<entry><id>https://tenant/api/v1/Resources(Name='" + name + "',ResourceType='" + type +
         "')</id><title type=\"text\">Resources</title><updated>2024-06-03T08:20:00Z</updated>"
         "<content type=\"application/xml\"><m:properties><d:Name>" +
         name + "</d:Name><d:ResourceType>" + type +
         "</d:ResourceType><d:ReferencedResourceType m:null=\"true\"/>"
         "<d:ResourceContent m:null=\"true\"/></m:properties></content></entry>\n";
}

// Two parameters, which the section heading counts as "(2)".
const std::string configurations_feed =
    atom_feed("Configurations", configuration_entry("Receiver_Address", "http://receiver/orders") +
                                    configuration_entry("ERP_enableBasicAuthentication", "true"));
// Three resources, counted as "(3)".
const std::string resources_feed = atom_feed(
    "Resources", resource_entry("mapping.xsl", "xslt") + resource_entry("unzip.gsh", "groovy") +
                     resource_entry("OrderService.wsdl", "wsdl"));
// The error document for an unknown flow, used both for a failed details request and for a failed
// configurations request.
const std::string not_found_document =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><error"
    " xmlns=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\"><code>Not Found"
    "</code><message xml:lang=\"en\">Integration design time artifact not found</message></error>";

// The archive of the order replication fixture: senders HTTPS, PollingSFTP and AMQP; receivers
// IDOC, Mail and HCIOData twice.
const std::string order_archive =
    test::make_flow_archive(test::read_fixture("iflw/order_replication.iflw"));

// A flow document with two receivers of the same type and one of another, and no sender; its
// receiver participants carry the type as the service misspells it, so the side is read from
// the direction property.
const std::string receivers_only_archive = test::make_flow_archive(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><bpmn2:definitions"
    " xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\""
    " xmlns:ifl=\"http:///com.sap.ifl.model/Ifl.xsd\"><bpmn2:collaboration id=\"C\">"
    "<bpmn2:participant id=\"R1\" ifl:type=\"EndpointRecevier\"/>"
    "<bpmn2:participant id=\"R2\" ifl:type=\"EndpointRecevier\"/>"
    "<bpmn2:participant id=\"P\" ifl:type=\"IntegrationProcess\"/>"
    "<bpmn2:messageFlow id=\"M1\" sourceRef=\"T1\" targetRef=\"R1\"><bpmn2:extensionElements>"
    "<ifl:property><key>direction</key><value>Receiver</value></ifl:property>"
    "<ifl:property><key>ComponentType</key><value>SFTP</value></ifl:property>"
    "</bpmn2:extensionElements></bpmn2:messageFlow>"
    "<bpmn2:messageFlow id=\"M2\" sourceRef=\"T2\" targetRef=\"R2\"><bpmn2:extensionElements>"
    "<ifl:property><key>direction</key><value>Receiver</value></ifl:property>"
    "<ifl:property><key>ComponentType</key><value>Mail</value></ifl:property>"
    "</bpmn2:extensionElements></bpmn2:messageFlow>"
    "<bpmn2:messageFlow id=\"M3\" sourceRef=\"T3\" targetRef=\"R1\"><bpmn2:extensionElements>"
    "<ifl:property><key>direction</key><value>Receiver</value></ifl:property>"
    "<ifl:property><key>ComponentType</key><value>SFTP</value></ifl:property>"
    "</bpmn2:extensionElements></bpmn2:messageFlow>"
    "</bpmn2:collaboration></bpmn2:definitions>");

// A session with a tenant for `get iflow`.
class GetIflowTest : public ::testing::Test {
 protected:
  // Serves the details and the archive of the flow, by default those of Order_Replication 1.0.3.
  void serve_flow(CannedReply details = {200,
                                         atom_entry_type,
                                         details_entry(flow_properties(kId, kVersion)),
                                         {}},
                  CannedReply archive = {
                      200, {{"Content-Type", "application/zip"}}, order_archive, {}}) {
    // Both replies are keyed by kId and kVersion, so sub-requests reach them only when the details
    // reply reports those values.
    session.tenant.reply("GET", flow_path(kId, kVersion), std::move(details));
    session.tenant.reply("GET", archive_path(kId, kVersion), std::move(archive));
  }
  // Serves the flow's configurations and resources, by default two and three entries.
  void serve_sections(CannedReply configurations = {200, atom_feed_type, configurations_feed, {}},
                      CannedReply resources = {200, atom_feed_type, resources_feed, {}}) {
    // Keyed like serve_flow. A later call replaces these replies, which the second half of
    // ShowsASectionThatFailedOrFoundNothingWithCountZero relies on.
    session.tenant.reply("GET", configurations_path(kId, kVersion), std::move(configurations));
    session.tenant.reply("GET", resources_path(kId, kVersion), std::move(resources));
  }

  // Flags go after the four positional arguments.
  [[nodiscard]] test::ProcessResult get(const std::vector<std::string>& flags = {}) const {
    std::vector<std::string> args = {"get", "iflow", kId, kVersion};
    args.insert(args.end(), flags.begin(), flags.end());
    return session.run(args);
  }

  // The targets of the requests after the token request, in the order they arrived.
  [[nodiscard]] std::vector<std::string> targets() const {
    // tenant_requests leaves out the token request, so index 0 is the details request.
    std::vector<std::string> found;
    for (const RecordedRequest& request : session.tenant_requests()) {
      found.push_back(request.target);
    }
    return found;
  }

  // The request after the token request that went to `target`.
  [[nodiscard]] RecordedRequest request_to(const std::string& target) const {
    // Returns the first request to target. Otherwise ADD_FAILURE marks the test failed but lets it
    // go on with an empty record, so the header comparison that follows fails too.
    for (const RecordedRequest& request : session.tenant_requests()) {
      if (request.target == target) return request;
    }
    ADD_FAILURE() << "no request to " << target;
    return {};
  }

  // Host, Accept and Authorization, in the order the details and feed requests send them.
  [[nodiscard]] HeaderList get_headers(const std::string& first, const std::string& second) const {
    return {{"Host", "127.0.0.1:" + std::to_string(session.tenant.port())},
            {"Accept", first},
            {"Authorization", second}};
  }

  // One tenant and home per test; the cases of a loop share them and register replies again where
  // they need different ones.
  TenantHome session;
};

// Every successful run starts with the profile name on its own line.
const std::string profile_line = "[dev]\n";

// The details table of a reply that holds only the name "Order Replication", a description and a
// comment, given as their value lines padded to the width of the name.
std::string name_only_details(const std::string& description,
                              const std::vector<std::string>& comment) {
  // The Value column is as wide as "Order Replication", 17 characters, so description and comment
  // lines must come padded to 17. Fields without a value stay blank, while Sender, Receiver and
  // both adapter rows show dashes.
  std::string table =
      "╭──────────────────┬───────────────────╮\n"
      "│ \x1b[92mField\x1b[39m            │ \x1b[92mValue\x1b[39m             │\n"
      "├──────────────────┼───────────────────┤\n"
      "│ ID               │                   │\n"
      "│ Name             │ Order Replication │\n"
      "│ Version          │                   │\n"
      "│ Package          │                   │\n"
      "│ Description      │ " +
      description +
      " │\n"
      "│ Sender           │ —                 │\n"
      "│ Receiver         │ —                 │\n"
      "│ Sender Adapter   │ —                 │\n"
      "│ Receiver Adapter │ —                 │\n"
      "│ Created By       │                   │\n"
      "│ Created At       │                   │\n"
      "│ Modified By      │                   │\n"
      "│ Modified At      │                   │\n";
  // The first comment line sits beside the label. Each further line, as a line feed in the comment
  // gives, gets a row with an empty label cell.
  for (std::size_t line = 0; line < comment.size(); ++line) {
    table +=
        (line == 0 ? "│ Comment          │ " : "│                  │ ") + comment[line] + " │\n";
  }
  return table + "╰──────────────────┴───────────────────╯\n";
}

// `count` box-drawing rule characters.
std::string rule(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "─";
  return text;
}

// A section header line as the command prints it, after its blank line.
std::string section_header(const std::string& title_and_count, std::size_t rule_length) {
  // The title is bold and bright cyan through ANSI codes and followed by a rule whose length each
  // section passes itself: 40 for Configurations and 46 for Resources, whatever the count.
  return "\n\x1b[1m\x1b[96m── " + title_and_count + " " + rule(rule_length) + "\x1b[39m\x1b[0m\n";
}

// The details table of Order_Replication 1.0.3, in two parts around its two adapter rows.
const std::string details_head =
    "╭──────────────────┬───────────────────────────────╮\n"
    "│ \x1b[92mField\x1b[39m            │ \x1b[92mValue\x1b[39m                         │\n"
    "├──────────────────┼───────────────────────────────┤\n"
    "│ ID               │ Order_Replication             │\n"
    "│ Name             │ Replicate sales orders to ERP │\n"
    "│ Version          │ 1.0.3                         │\n"
    "│ Package          │ SalesOrders                   │\n"
    "│ Description      │ —                             │\n"
    "│ Sender           │ ERP                           │\n"
    "│ Receiver         │ —                             │\n";
// CreatedAt, given in milliseconds, and ModifiedAt, given as an ISO timestamp, come out in
// different formats.
const std::string details_tail =
    "│ Created By       │ alice@example.com             │\n"
    "│ Created At       │ 05-01-2024                    │\n"
    "│ Modified By      │ bob                           │\n"
    "│ Modified At      │ 2024-06-03 08:15:30 UTC       │\n"
    "│ Comment          │ —                             │\n"
    "╰──────────────────┴───────────────────────────────╯\n";

// The two adapter rows of the details table.
std::string adapter_rows(const std::string& sender, const std::string& receiver) {
  const auto padded = [](const std::string& text) {
    // The dash is three bytes in UTF-8 but one column wide, so it counts as 1. Every other text
    // here is ASCII and pads by its byte count: "HTTPS, PollingSFTP, AMQP" is 24 bytes and gets 5
    // spaces to fill the 29-column cell.
    const std::size_t width = text == "—" ? 1 : text.size();
    return text + std::string(29 - width, ' ');
  };
  return "│ Sender Adapter   │ " + padded(sender) + " │\n│ Receiver Adapter │ " + padded(receiver) +
         " │\n";
}

// Senders and receivers come from the archive's document, listed by type with a count in front of
// a type that occurs more than once, as in "2 HCIOData".
const std::string order_details =
    details_head + adapter_rows("HTTPS, PollingSFTP, AMQP", "IDOC, Mail, 2 HCIOData") +
    details_tail;

// The columns are as wide as the longest key, value and type, so every key pads to the length of
// ERP_enableBasicAuthentication.
const std::string configurations_section =
    section_header("Configurations (2)", 40) +
    "╭───────────────────────────────┬────────────────────────┬────────────╮\n"
    "│ \x1b[92mParameter Name\x1b[39m                │ \x1b[92mParameter Value\x1b[39m"
    "        │ \x1b[92mData Type\x1b[39m  │\n"
    "├───────────────────────────────┼────────────────────────┼────────────┤\n"
    "│ Receiver_Address              │ http://receiver/orders │ xsd:string │\n"
    "│ ERP_enableBasicAuthentication │ true                   │ xsd:string │\n"
    "╰───────────────────────────────┴────────────────────────┴────────────╯\n";

const std::string resources_section =
    section_header("Resources (3)", 46) +
    "╭───────────────────┬────────╮\n"
    "│ \x1b[92mName\x1b[39m              │ \x1b[92mType\x1b[39m   │\n"
    "├───────────────────┼────────┤\n"
    "│ mapping.xsl       │ xslt   │\n"
    "│ unzip.gsh         │ groovy │\n"
    "│ OrderService.wsdl │ wsdl   │\n"
    "╰───────────────────┴────────╯\n";

// A requested section with nothing to show keeps its header with count 0 and prints an indented
// "No ... found." line instead of a table.
const std::string no_sections = section_header("Configurations (0)", 40) +
                                "  No configurations found.\n" +
                                section_header("Resources (0)", 46) + "  No resources found.\n";

// Both sections are requested, so four requests follow the token request: details first, then
// archive, configurations and resources.
TEST_F(GetIflowTest, ShowsTheDetailsAndBothSections) {
  serve_flow();
  serve_sections();
  test::expect_result(get({"--resources", "--configurations"}),
                      profile_line + order_details + configurations_section + resources_section, "",
                      0);
  const std::vector<RecordedRequest> requests = session.tenant_requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].target, flow_path(kId, kVersion));
  // The details and both feeds ask for XML and the archive for zip, each carrying the bearer token
  // tok-1.
  EXPECT_EQ(requests[0].headers, get_headers("application/xml", "Bearer tok-1"));
  // The archive request sends Authorization before Accept, so its list is built here rather than
  // with get_headers.
  const HeaderList archive_headers = {
      {"Host", "127.0.0.1:" + std::to_string(session.tenant.port())},
      {"Authorization", "Bearer tok-1"},
      {"Accept", "application/zip"}};
  // Looked up by target because the three sub-requests may arrive in any order.
  EXPECT_EQ(request_to(archive_path(kId, kVersion)).headers, archive_headers);
  EXPECT_EQ(request_to(configurations_path(kId, kVersion)).headers,
            get_headers("application/xml", "Bearer tok-1"));
  EXPECT_EQ(request_to(resources_path(kId, kVersion)).headers,
            get_headers("application/xml", "Bearer tok-1"));
}

// The three cases share one session, so each run's requests are taken from the index recorded
// before it.
TEST_F(GetIflowTest, ShowsEachSectionOnlyWhenAskedFor) {
  serve_flow();
  serve_sections();
  struct Case {
    std::vector<std::string> flags;
    std::string sections;
    std::multiset<std::string> sub_requests;
  };
  const std::string archive = archive_path(kId, kVersion);
  const std::vector<Case> cases = {
      {{}, "", {archive}},
      {{"--configurations"}, configurations_section, {archive, configurations_path(kId, kVersion)}},
      {{"--resources"}, resources_section, {archive, resources_path(kId, kVersion)}},
  };
  for (const auto& [flags, sections, sub_requests] : cases) {
    // tenant.requests() also holds the token POST, so only GETs are kept below.
    const std::size_t before = session.tenant.requests().size();
    test::expect_result(get(flags), profile_line + order_details + sections, "", 0);
    std::vector<std::string> sent;
    const auto requests = session.tenant.requests();
    for (std::size_t i = before; i < requests.size(); ++i) {
      if (requests[i].method == "GET") sent.push_back(requests[i].target);
    }
    // The details request comes first. The rest are compared as a multiset since concurrent
    // sub-requests arrive in no fixed order. Without a section flag, only the archive is fetched.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), flow_path(kId, kVersion));
    EXPECT_EQ(std::multiset<std::string>(sent.begin() + 1, sent.end()), sub_requests);
  }
}

// The three sub-requests are all in flight before the tenant answers any of them: it holds its
// replies back until all three have arrived, so a client that sent them one after another would
// see its first reply only after the hold's time-out, and the record would show it.
TEST_F(GetIflowTest, SendsTheThreeSubRequestsTogether) {
  serve_flow();
  serve_sections();
  session.tenant.hold_replies_until_all_arrive({{"GET", archive_path(kId, kVersion)},
                                                {"GET", configurations_path(kId, kVersion)},
                                                {"GET", resources_path(kId, kVersion)}},
                                               std::chrono::seconds(5));
  test::expect_result(get({"--configurations", "--resources"}),
                      profile_line + order_details + configurations_section + resources_section, "",
                      0);
  // The details request, dropped next, is answered before the sub-requests are sent, since they
  // take its Id and Version. The three held ones follow it.
  std::vector<RecordedRequest> sub_requests = session.tenant_requests();
  ASSERT_EQ(sub_requests.size(), 4u);
  sub_requests.erase(sub_requests.begin());
  EXPECT_TRUE(test::all_arrived_before_any_reply(sub_requests));
}

TEST_F(GetIflowTest, FetchesTheSubRequestsWithTheIdAndVersionOfTheReply) {
  serve_flow();
  serve_sections();
  // The details are asked for under "order_replication" and "active", but the reply reports
  // Order_Replication and 1.0.3. The sub-requests use the reply's values and so reach the replies
  // registered by serve_flow and serve_sections.
  session.tenant.reply("GET", flow_path("order_replication", "active"),
                       {200, atom_entry_type, details_entry(flow_properties(kId, kVersion)), {}});
  test::expect_result(session.run({"get", "iflow", "order_replication", "active",
                                   "--configurations", "--resources"}),
                      profile_line + order_details + configurations_section + resources_section, "",
                      0);
  const std::vector<std::string> sent = targets();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], flow_path("order_replication", "active"));
  // A set because the three sub-requests arrive in no fixed order.
  EXPECT_EQ(std::set<std::string>(sent.begin() + 1, sent.end()),
            (std::set<std::string>{archive_path(kId, kVersion), configurations_path(kId, kVersion),
                                   resources_path(kId, kVersion)}));
}

TEST_F(GetIflowTest, FetchesTheSubRequestsWithEmptyTextsWhenTheReplyLacksIdAndVersion) {
  // The reply has a name, a description and a comment but no Id or Version, so every sub-request
  // carries empty values, as in .../IntegrationDesigntimeArtifacts(Id='',Version='')/$value. No
  // reply is registered under those paths, and the output shows dashes for the adapters and both
  // sections at zero. The comment's surrounding line feeds and spaces are trimmed to "first cut".
  serve_flow({200,
              atom_entry_type,
              details_entry("<d:Name>Order Replication</d:Name><d:Description>Sends orders"
                            "</d:Description><d:Comment>\n  first cut\n</d:Comment>"),
              {}});
  test::expect_result(
      get({"--configurations", "--resources"}),
      profile_line + name_only_details("Sends orders     ", {"first cut        "}) + no_sections,
      "", 0);
  const std::vector<std::string> sent = targets();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(std::set<std::string>(sent.begin() + 1, sent.end()),
            (std::set<std::string>{archive_path("", ""), configurations_path("", ""),
                                   resources_path("", "")}));
}

// A carriage return or a tab of the tenant would be counted narrower than the terminal shows it
// and move the right border; a line feed keeps its cell on several lines.
TEST_F(GetIflowTest, ShowsTabsAndCarriageReturnsOfTheTenantAsReplacementCharacters) {
  // &#13; and &#9; are character references for a carriage return and a tab, each shown as one
  // replacement character. &#10; is a line feed and splits the comment into two rows.
  serve_flow({200,
              atom_entry_type,
              details_entry("<d:Name>Order Replication</d:Name><d:Description>abc&#13;XY"
                            "</d:Description><d:Comment>tab&#9;here&#10;next</d:Comment>"),
              {}});
  test::expect_result(
      get(),
      profile_line + name_only_details("abc\uFFFDXY           ",
                                       {"tab\uFFFDhere         ", "next             "}),
      "", 0);
}

TEST_F(GetIflowTest, ShowsADashForEachSideWithoutAdapters) {
  const std::string dashes = adapter_rows("—", "—");
  // A refused archive, even one with a valid body, an HTML page or a body cut after 100 bytes
  // leaves both adapter rows at a dash without failing the run. The last archive counts per
  // message flow, not per participant. M1 and M3 both lead to R1 with SFTP, giving "2 SFTP", and
  // M2 adds Mail. With no sender, the sender row stays a dash.
  const std::vector<std::pair<CannedReply, std::string>> cases = {
      {{404, {}, "no such flow", {}}, dashes},
      {{404, {}, order_archive, {}}, dashes},
      {{200, {}, "<html>Sign in</html>", {}}, dashes},
      {{200, {}, order_archive, 100}, dashes},
      {{200, {}, receivers_only_archive, {}}, adapter_rows("—", "2 SFTP, Mail")},
  };
  for (const auto& [archive, rows] : cases) {
    // Registering the flow again for each case replaces the previous archive reply in the shared
    // session.
    serve_flow({200, atom_entry_type, details_entry(flow_properties(kId, kVersion)), {}}, archive);
    test::expect_result(get(), profile_line + details_head + rows + details_tail, "", 0);
  }
}

TEST_F(GetIflowTest, ShowsASectionThatFailedOrFoundNothingWithCountZero) {
  serve_flow();
  // A section failing with 404, or answering plain text, is shown like an empty one; the run still
  // succeeds and writes nothing to stderr.
  serve_sections({404, {{"Content-Type", "application/xml"}}, not_found_document, {}},
                 {200, {{"Content-Type", "text/plain"}}, "Service temporarily unavailable", {}});
  test::expect_result(get({"--configurations", "--resources"}),
                      profile_line + order_details + no_sections, "", 0);
  // Served again, replacing the first replies: an empty feed and a resources feed cut after 50
  // bytes also count as zero.
  serve_sections({200, atom_feed_type, atom_feed("Configurations", ""), {}},
                 {200, atom_feed_type, resources_feed, 50});
  test::expect_result(get({"--configurations", "--resources"}),
                      profile_line + order_details + no_sections, "", 0);
}

TEST_F(GetIflowTest, FailsOnTheDetailsWithNothingOnStandardOutput) {
  const std::string details = details_entry(flow_properties(kId, kVersion));
  // Status failures add a hint about id and version, and 599 has no reason phrase. A body cut
  // after 120 bytes reports how many bytes were missing: the details length minus 120. JSON, a
  // document type declaration and properties that are not m:properties each fail with their own
  // message.
  const std::vector<test::FailureCase> cases = {
      {{404, atom_entry_type, not_found_document, {}},
       "Error: request failed with status: 404 Not Found — check that the id and version are "
       "correct\n"},
      {{401, {}, "", {}},
       "Error: request failed with status: 401 Unauthorized — check that the id and version are "
       "correct\n"},
      {{599, {}, "", {}},
       "Error: request failed with status: 599 <unknown status code> — check that the id and "
       "version are correct\n"},
      {{200, atom_entry_type, details, 120},
       "Error: failed to read response body\n\nCaused by:\n    transfer closed with " +
           std::to_string(details.size() - 120) + " bytes remaining to read\n"},
      {{200, {{"Content-Type", "application/json"}}, R"({"d":{"Id":"Order_Replication"}})", {}},
       "Error: failed to parse XML response\n\nCaused by:\n"
       "    not well-formed (invalid token) at line 1 column 1\n"},
      {{200, atom_entry_type, "<!DOCTYPE entry>" + details, {}},
       "Error: failed to parse XML response\n\nCaused by:\n"
       "    document type declarations are not allowed at line 1 column 16\n"},
      {{200,
        atom_entry_type,
        "<entry xmlns=\"http://www.w3.org/2005/Atom\"><id>x</id><content><Properties/>"
        "<propertiesX/></content></entry>",
        {}},
       "Error: missing <m:properties> in response\n"},
  };
  for (const auto& [reply, err] : cases) {
    // A fresh home per case, so the single-request check below sees only this run.
    TenantHome failing;
    failing.tenant.reply("GET", flow_path(kId, kVersion), reply);
    // The archive is served so that an archive request made despite the failed details would be
    // answered and recorded; the one-request check then rules it out.
    failing.tenant.reply("GET", archive_path(kId, kVersion), {200, {}, order_archive, {}});
    test::expect_result(
        failing.run({"get", "iflow", kId, kVersion, "--configurations", "--resources"}), "", err,
        1);
    const std::vector<RecordedRequest> requests = failing.tenant_requests();
    // Only the details request: nothing else is sent once the details fail, even with both
    // sections requested.
    ASSERT_EQ(requests.size(), 1u) << err;
    EXPECT_EQ(requests[0].target, flow_path(kId, kVersion));
  }
}

TEST_F(GetIflowTest, BuildsTheRequestsOnTheUrlWithoutItsTrailingSlashes) {
  serve_flow();
  serve_sections();
  // The store's URL ends in three slashes, yet the first target starts with /api/v1/ and has no
  // doubled slash.
  session.write_store(session.tenant.url() + "///");
  test::expect_result(get({"--configurations", "--resources"}),
                      profile_line + order_details + configurations_section + resources_section, "",
                      0);
  const std::vector<std::string> sent = targets();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], flow_path(kId, kVersion));
}

TEST_F(GetIflowTest, FailsBeforeSendingWhenTheUrlIsNotAbsolute) {
  // Without a scheme this URL is relative, so building the details request fails before any
  // connection and the tenant records nothing.
  session.write_store("tenant.example/api");
  test::expect_result(get(), "",
                      "Error: failed to fetch iflow details\n\nCaused by:\n"
                      "    invalid URL: relative URL without a base\n",
                      1);
  EXPECT_TRUE(session.tenant_requests().empty());
}

}  // namespace
}  // namespace korvi
