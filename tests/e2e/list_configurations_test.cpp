/*
 * End-to-end tests for the `list configurations` command against a canned tenant: each test
 * registers replies for the package list, per-package flow lists and per-flow configuration feeds,
 * runs the command, then checks stdout, stderr, exit status and the request targets in arrival
 * order. The helpers build those replies: JSON bodies for packages and flows, and an Atom feed for
 * configurations. The tests cover package or flow-name filtering, table and CSV output, warnings
 * that let the run continue, and errors that end it with status 1 and empty stdout.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/list_targets.hpp"
#include "e2e/tenant_fixture.hpp"
#include "support/closed_port.hpp"

namespace korvi {
namespace {

using test::CannedReply;
using test::flows_target;
using test::HeaderList;
using test::json_type;
using test::packages_target;
using test::TenantHome;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The CSV header row; CSV mode writes it even when no rows follow, so it is the entire stdout in
// the empty and all-refused cases.
constexpr const char* csv_header = "Iflow Name,Parameter Key,Parameter Value\n";

// Content type for configuration feeds; JSON replies use `json_type` instead.
const HeaderList atom_type = {{"Content-Type", "application/atom+xml;type=feed;charset=utf-8"}};

// Ids and versions go in unencoded, so a test whose id holds characters the client percent-encodes
// must register the encoded target itself.
std::string configs_target(const std::string& id, const std::string& version) {
  return "/api/v1/IntegrationDesigntimeArtifacts(Id='" + id + "',Version='" + version +
         "')/Configurations";
}

// A package list reply holding one record per id, in this order.
std::string packages_body(const std::vector<std::string>& ids) {
  // Records are joined with commas only between entries, so an empty `ids` gives an empty results
  // array. Each Name is the id plus " package", which no assertion reads. For example, `{"A"}`
  // yields a 139-byte body.
  std::string records;
  for (const std::string& id : ids) {
    if (!records.empty()) records += ",";
    records += R"({"__metadata":{"id":"x","type":"IntegrationPackage"},"Id":")" + id +
               R"(","Name":")" + id + R"( package","Vendor":"Acme","Mode":"EDIT_ALLOWED"})";
  }
  // Same `{"d":{"results":[...]}}` wrapper as `flows_body`.
  return R"({"d":{"results":[)" + records + "]}}";
}

// A flow list reply around the JSON objects `records`.
std::string flows_body(const std::string& records) {
  // `records` is pasted in verbatim, so callers must supply valid comma-separated JSON objects, or
  // deliberately odd ones such as null or missing fields.
  return R"({"d":{"results":[)" + records + "]}}";
}

// One externalised parameter as the service lists it.
struct Parameter {
  std::string key;
  std::string value;
  // Only the boolean parameter in the first test overrides this default; no assertion checks the
  // data type.
  std::string data_type = "xsd:string";
};

// A configurations reply as the service sends it: an Atom feed with one entry per parameter,
// its properties laid out on lines of their own. Keys and values are inserted as XML text.
std::string configs_feed_element(const std::vector<Parameter>& parameters) {
  // Kept apart from `configs_feed` so a test can place its own prolog in front, as the DOCTYPE
  // case does.
  std::string feed =
      "<feed xml:base=\"https://tenant/api/v1/\" xmlns=\"http://www.w3.org/2005/Atom\""
      " xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\""
      " xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\">\n"
      "<id>https://tenant/api/v1/Configurations</id><title type=\"text\">Configurations</title>"
      "<updated>2024-05-01T10:00:00Z</updated><author><name/></author>\n";
  // Keys and values are not escaped, so a value such as "fast &amp; safe" reaches the client as an
  // entity and must come out decoded.
  for (const Parameter& parameter : parameters) {
    feed += "<entry><id>https://tenant/api/v1/Configurations('" + parameter.key +
            "')</id><title type=\"text\">Configurations</title>"
            "<updated>2024-05-01T10:00:00Z</updated><category term=\"api.Configuration\""
            " scheme=\"http://schemas.microsoft.com/ado/2007/08/dataservices/scheme\"/>"
            "<link href=\"Configurations('" +
            parameter.key +
            "')\" rel=\"edit\" title=\"Configuration\"/>\n"
            "<content type=\"application/xml\">\n  <m:properties>\n    <d:ParameterKey>" +
            parameter.key + "</d:ParameterKey>\n    <d:ParameterValue>" + parameter.value +
            "</d:ParameterValue>\n    <d:DataType>" + parameter.data_type +
            "</d:DataType>\n  </m:properties>\n</content></entry>\n";
  }
  return feed + "</feed>\n";
}

// Prepends the XML declaration to a feed element; used for every well-formed configuration reply.
std::string configs_feed(const std::vector<Parameter>& parameters) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + configs_feed_element(parameters);
}

// Registers a 200 JSON reply for a GET on `target`; the empty last field means the body is sent
// whole.
void serve_json(TenantHome& session, const std::string& target, const std::string& body) {
  session.tenant.reply("GET", target, {200, json_type, body, {}});
}

// Registers the Atom feed the command fetches for one flow id and version.
void serve_configs(TenantHome& session, const std::string& id, const std::string& version,
                   const std::vector<Parameter>& parameters) {
  session.tenant.reply("GET", configs_target(id, version),
                       {200, atom_type, configs_feed(parameters), {}});
}

// The targets of the requests after the token request, in the order they arrived.
std::vector<std::string> request_targets(const TenantHome& session) {
  // Only the targets are kept; method and headers are checked separately in the first test.
  std::vector<std::string> targets;
  for (const auto& request : session.tenant_requests()) targets.push_back(request.target);
  return targets;
}

// One package with two flows: rows come out in feed order within each flow, and flows in list
// order. Seven parameters across two flows give the "7 configuration(s) found across 2 iflow(s)"
// line. The `[dev]` prefix comes from the fixture's session and is not set here.
TEST(ListConfigurations, PrintsEveryParameterOfEveryFlowWithItsHeaders) {
  TenantHome session;
  serve_json(session, packages_target, packages_body({"Orders_Pkg"}));
  serve_json(session, flows_target("Orders_Pkg"),
             flows_body(R"({"__metadata":{"id":"a"},"Id":"Order_Replication",)"
                        R"("Version":"1.0.3","Name":"Order Replication","Sender":"ERP",)"
                        R"("Receiver":"Shop","Description":null},)"
                        R"({"Id":"Order_Status","Name":"Order Status","Version":"active"})"));
  // Keys are deliberately not sorted (Address3 before Address1), which shows the table keeps feed
  // order rather than sorting.
  serve_configs(session, "Order_Replication", "1.0.3",
                {{"Receiver_Address3", "http://receiver3"},
                 {"Receiver_Address1", "http://receiver1"},
                 {"ERP_enableBasicAuthentication_common", "true", "xsd:boolean"},
                 {"DataStore_1", "DataStore_ABC"},
                 {"Sender_Address", "/SenderSystem_123"}});
  serve_configs(session, "Order_Status", "active",
                {{"Parameter1", "Value1"}, {"Parameter2", "Value2"}});

  const auto result = session.run({"list", "configurations"});

  test::expect_result(
      result,
      "[dev] 7 configuration(s) found across 2 iflow(s).\n"
      "╭───────────────────┬──────────────────────────────────────┬───────────────────╮\n"
      "│ \x1b[92mIflow Name\x1b[39m        │ \x1b[92mParameter Key\x1b[39m              "
      "          │ \x1b[92mParameter Value\x1b[39m   │\n"
      "├───────────────────┼──────────────────────────────────────┼───────────────────┤\n"
      "│ Order Replication │ Receiver_Address3                    │ http://receiver3  │\n"
      "│ Order Replication │ Receiver_Address1                    │ http://receiver1  │\n"
      "│ Order Replication │ ERP_enableBasicAuthentication_common │ true              │\n"
      "│ Order Replication │ DataStore_1                          │ DataStore_ABC     │\n"
      "│ Order Replication │ Sender_Address                       │ /SenderSystem_123 │\n"
      "│ Order Status      │ Parameter1                           │ Value1            │\n"
      "│ Order Status      │ Parameter2                           │ Value2            │\n"
      "╰───────────────────┴──────────────────────────────────────┴───────────────────╯\n",
      "", 0);
  // Four requests: packages, one flow list, then one configuration feed per flow. The token
  // request is not among `tenant_requests()`.
  const auto requests = session.tenant_requests();
  ASSERT_EQ(requests.size(), 4u);
  const std::string host = "127.0.0.1:" + std::to_string(session.tenant.port());
  // Lists ask for JSON and configuration feeds ask for XML; each request carries the same bearer
  // token.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {packages_target, "application/json"},
      {flows_target("Orders_Pkg"), "application/json"},
      {configs_target("Order_Replication", "1.0.3"), "application/xml"},
      {configs_target("Order_Status", "active"), "application/xml"},
  };
  for (std::size_t index = 0; index < expected.size(); ++index) {
    EXPECT_EQ(requests[index].method, "GET");
    EXPECT_EQ(requests[index].target, expected[index].first);
    // The header list is compared in full, so any added or reordered request header fails this
    // check.
    EXPECT_EQ(requests[index].headers, (HeaderList{{"Host", host},
                                                   {"Accept", expected[index].second},
                                                   {"Authorization", "Bearer tok-1"}}));
  }
}

// A tenant whose package ids and flow names overlap in different letter cases: "Shop" and
// "SHOP" are both package ids, "billing" is a package id and a flow name, and flows without
// Name, Id or Version sit beside flows named "invoice" in several cases.
void serve_overlapping_names(TenantHome& session) {
  // "Shop" precedes "SHOP", so a case-insensitive match on "shop" settles on "Shop" and never
  // requests the "SHOP" flows.
  serve_json(session, packages_target, packages_body({"Shop", "Billing", "SHOP"}));
  serve_json(session, flows_target("Shop"),
             flows_body(R"({"Id":"Invoice_Out","Name":"Invoice","Version":"1.0.0"},)"
                        R"({"Id":"Billing_Sync","Name":"billing","Version":"2"})"));
  // Of these seven flows, only Invoice_In, Refund and Unnamed have both a non-null Id and a
  // Version, so only they get configuration replies below.
  serve_json(session, flows_target("Billing"),
             flows_body(R"({"Id":"Invoice_In","Name":"INVOICE","Version":"1.0.1"},)"
                        R"({"Id":"Refund","Version":"3"},)"
                        R"({"Name":"Invoice","Version":"1"},)"
                        R"({"Id":null,"Name":"invoice","Version":"1"},)"
                        R"({"Id":"Invoice_Draft","Name":"invoice"},)"
                        R"({"Id":"Invoice_Old","Name":"invoice","Version":null},)"
                        R"({"Id":"Unnamed","Name":"","Version":"1"})"));
  serve_json(session, flows_target("SHOP"),
             flows_body(R"({"Id":"Shop_Invoice","Name":"invoice","Version":"9"})"));
  // Every flow with both an Id and a Version gets a single "Address" parameter whose value echoes
  // the id, so each CSV row shows which flow it came from.
  for (const auto& [id, version] :
       std::vector<std::pair<std::string, std::string>>{{"Invoice_Out", "1.0.0"},
                                                        {"Billing_Sync", "2"},
                                                        {"Invoice_In", "1.0.1"},
                                                        {"Refund", "3"},
                                                        {"Unnamed", "1"},
                                                        {"Shop_Invoice", "9"}}) {
    serve_configs(session, id, version, {{"Address", id + "-address"}});
  }
}

// Each case runs a fresh session against the same tenant. The expected targets show both the
// output and the branch taken: matching a package fetches one flow list, while filtering by flow
// name fetches every package's flow list.
TEST(ListConfigurations, ChoosesOnePackageOrFiltersFlowsByNameIgnoringCase) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::vector<std::string> targets;
  };
  // "refund" matches no package, so all three flow lists are fetched, yet only Refund's
  // configuration is requested. "unnamed" fetches the same three lists and no configuration at
  // all, because the empty Name is compared rather than the Id.
  const std::vector<Case> cases = {
      // A package id in another case: the first matching id, as the reply writes it, with
      // every flow of it.
      {{"shop", "--csv"},
       std::string(csv_header) + "Invoice,Address,Invoice_Out-address\n"
                                 "billing,Address,Billing_Sync-address\n",
       {packages_target, flows_target("Shop"), configs_target("Invoice_Out", "1.0.0"),
        configs_target("Billing_Sync", "2")}},
      // No package id: the flows of that name in every package, whatever their case; flows
      // without Id or Version are never requested.
      {{"invoice", "--csv"},
       std::string(csv_header) + "Invoice,Address,Invoice_Out-address\n"
                                 "INVOICE,Address,Invoice_In-address\n"
                                 "invoice,Address,Shop_Invoice-address\n",
       {packages_target, flows_target("Shop"), configs_target("Invoice_Out", "1.0.0"),
        flows_target("Billing"), configs_target("Invoice_In", "1.0.1"), flows_target("SHOP"),
        configs_target("Shop_Invoice", "9")}},
      // A package id that is also a flow name elsewhere: the package wins.
      {{"BILLING", "--csv"},
       std::string(csv_header) + "INVOICE,Address,Invoice_In-address\n"
                                 "Refund,Address,Refund-address\n"
                                 ",Address,Unnamed-address\n",
       {packages_target, flows_target("Billing"), configs_target("Invoice_In", "1.0.1"),
        configs_target("Refund", "3"), configs_target("Unnamed", "1")}},
      // A flow without Name goes by its Id; one with an empty Name does not.
      {{"refund", "--csv"},
       std::string(csv_header) + "Refund,Address,Refund-address\n",
       {packages_target, flows_target("Shop"), flows_target("Billing"),
        configs_target("Refund", "3"), flows_target("SHOP")}},
      {{"unnamed", "--csv"},
       csv_header,
       {packages_target, flows_target("Shop"), flows_target("Billing"), flows_target("SHOP")}},
      // The filter is not trimmed: a trailing blank matches neither ids nor names.
      {{"invoice "},
       "No configurations found.\n",
       {packages_target, flows_target("Shop"), flows_target("Billing"), flows_target("SHOP")}},
  };
  // `SCOPED_TRACE` labels a failure with the first argument, which is unique across the cases.
  for (const Case& each : cases) {
    SCOPED_TRACE(each.args.front());
    TenantHome session;
    serve_overlapping_names(session);
    std::vector<std::string> args = {"list", "configurations"};
    // Case arguments go after the subcommand, so the filter is the first positional argument and
    // `--csv` follows it.
    args.insert(args.end(), each.args.begin(), each.args.end());
    test::expect_result(session.run(args), each.out, "", 0);
    EXPECT_THAT(request_targets(session), ElementsAreArray(each.targets));
  }
}

// Flows in "Main" fail in different ways, one after another. Only the bodies that cannot be read
// or parsed produce warnings. The 404 for Gone and the empty feed produce neither rows nor
// warnings. The refused package "Locked" is skipped with a warning, and "Last" is still listed.
// Exit status stays 0.
TEST(ListConfigurations, WarnsAboutFailedFlowsAndRefusedPackagesAndGoesOn) {
  TenantHome session;
  serve_json(session, packages_target, packages_body({"Main", "Locked", "Last"}));
  serve_json(session, flows_target("Main"),
             flows_body(R"({"Id":"Gone","Version":"1"},{"Id":"Text","Version":"1"},)"
                        R"({"Id":"Doctype","Version":"1"},{"Id":"Cut","Version":"1"},)"
                        R"({"Id":"Empty","Version":"1"},{"Id":"Good","Version":"1"})"));
  // The 404 reply carries a valid feed, yet "Refused" never appears, so the status is checked
  // before the body is used.
  session.tenant.reply("GET", configs_target("Gone", "1"),
                       {404, atom_type, configs_feed({{"Refused", "not shown"}}), {}});
  session.tenant.reply("GET", configs_target("Text", "1"),
                       {200, {{"Content-Type", "text/plain"}}, "maintenance until 10:00", {}});
  // A feed with a DOCTYPE defining an entity is rejected as unparsable, and "Injected" never
  // appears.
  session.tenant.reply("GET", configs_target("Doctype", "1"),
                       {200,
                        atom_type,
                        "<?xml version=\"1.0\"?><!DOCTYPE feed [<!ENTITY x \"y\">]>" +
                            configs_feed_element({{"Injected", "&x;"}}),
                        {}});
  // The last field cuts the reply after 100 bytes; the run reports a body read failure, not a
  // parse failure.
  session.tenant.reply("GET", configs_target("Cut", "1"),
                       {200, atom_type, configs_feed({{"Lost", "value"}}), 100});
  serve_configs(session, "Empty", "1", {});
  // Of the four entries, the one with an empty key and an empty value gives no row, while the one
  // with an empty key and a value does. " 30 " shows as "30" and "&amp;" shows as "&".
  serve_configs(session, "Good", "1",
                {{"", "orphan value"}, {"", ""}, {"Timeout", " 30 "}, {"Mode", "fast &amp; safe"}});
  session.tenant.reply("GET", flows_target("Locked"), {403, json_type, R"({"error":"no"})", {}});
  serve_json(session, flows_target("Last"), flows_body(R"({"Id":"Tail","Version":"2"})"));
  serve_configs(session, "Tail", "2", {{"Retries", "3"}});

  // Flows have no Name here, so the table's name column shows their Id instead.
  const auto result = session.run({"list", "configurations"});

  // Two iflows are counted, Good and Tail: flows that produced no rows are left out of the count.
  // Warnings appear in request order, the Locked package's warning after those of Main's flows.
  test::expect_result(
      result,
      "[dev] 4 configuration(s) found across 2 iflow(s).\n"
      "╭────────────┬───────────────┬─────────────────╮\n"
      "│ \x1b[92mIflow Name\x1b[39m │ \x1b[92mParameter Key\x1b[39m │ "
      "\x1b[92mParameter Value\x1b[39m │\n"
      "├────────────┼───────────────┼─────────────────┤\n"
      "│ Good       │               │ orphan value    │\n"
      "│ Good       │ Timeout       │ 30              │\n"
      "│ Good       │ Mode          │ fast & safe     │\n"
      "│ Tail       │ Retries       │ 3               │\n"
      "╰────────────┴───────────────┴─────────────────╯\n",
      "warning: could not fetch configs for iflow 'Text': failed to parse configs XML for iflow: "
      "Text\n"
      "warning: could not fetch configs for iflow 'Doctype': failed to parse configs XML for "
      "iflow: Doctype\n"
      "warning: could not fetch configs for iflow 'Cut': failed to read configs body\n"
      "warning: skipping package 'Locked' — status 403 Forbidden\n",
      0);
  // After the 403 on Locked, no configuration is requested for it, and the run moves on to Last.
  EXPECT_THAT(
      request_targets(session),
      ElementsAreArray(std::vector<std::string>{
          packages_target, flows_target("Main"), configs_target("Gone", "1"),
          configs_target("Text", "1"), configs_target("Doctype", "1"), configs_target("Cut", "1"),
          configs_target("Empty", "1"), configs_target("Good", "1"), flows_target("Locked"),
          flows_target("Last"), configs_target("Tail", "2")}));
}

// A package whose flow list fails with 500 is warned about and skipped. With no rows left, the
// table mode prints its empty message, CSV prints just the header, and both exit 0.
TEST(ListConfigurations, EndsWithNothingFoundWhenEveryPackageIsRefused) {
  for (const bool csv : {false, true}) {
    TenantHome session;
    serve_json(session, packages_target, packages_body({"A"}));
    session.tenant.reply("GET", flows_target("A"), {500, {}, "", {}});
    std::vector<std::string> args = {"list", "configurations"};
    if (csv) args.push_back("--csv");
    test::expect_result(session.run(args), csv ? csv_header : "No configurations found.\n",
                        "warning: skipping package 'A' — status 500 Internal Server Error\n", 0);
  }
}

// Package "A" is listed twice and "B" holds the same flow id. Each occurrence is fetched and
// printed, giving 6 rows, but the summary counts the distinct id "Shared" once.
TEST(ListConfigurations, CountsAFlowIdOnceWhateverPackagesHoldIt) {
  TenantHome session;
  serve_json(session, packages_target, packages_body({"A", "B", "A"}));
  serve_json(session, flows_target("A"), flows_body(R"({"Id":"Shared","Version":"1"})"));
  serve_json(session, flows_target("B"),
             flows_body(R"({"Id":"Shared","Name":"Shared Copy","Version":"1"})"));
  serve_configs(session, "Shared", "1", {{"Host", "h1"}, {"Port", "8080"}});

  const auto result = session.run({"list", "configurations"});

  // The second copy is labelled "Shared Copy" because the name column uses the flow's Name when it
  // has one and falls back to the Id.
  test::expect_result(result,
                      "[dev] 6 configuration(s) found across 1 iflow(s).\n"
                      "╭─────────────┬───────────────┬─────────────────╮\n"
                      "│ \x1b[92mIflow Name\x1b[39m  │ \x1b[92mParameter Key\x1b[39m │ "
                      "\x1b[92mParameter Value\x1b[39m │\n"
                      "├─────────────┼───────────────┼─────────────────┤\n"
                      "│ Shared      │ Host          │ h1              │\n"
                      "│ Shared      │ Port          │ 8080            │\n"
                      "│ Shared Copy │ Host          │ h1              │\n"
                      "│ Shared Copy │ Port          │ 8080            │\n"
                      "│ Shared      │ Host          │ h1              │\n"
                      "│ Shared      │ Port          │ 8080            │\n"
                      "╰─────────────┴───────────────┴─────────────────╯\n",
                      "", 0);
  // The 7 requests are packages, then a flow list and a configuration feed for each of the three
  // package entries, so repeated ids are not cached.
  EXPECT_EQ(request_targets(session).size(), 7u);
}

// One flow whose values need quoting in CSV, one of them wider than the table allows.
void serve_awkward_values(TenantHome& session, const std::string& long_value) {
  // "Orders, EU" holds a comma, so even the name cell needs quoting in CSV.
  serve_json(session, packages_target, packages_body({"P"}));
  serve_json(session, flows_target("P"),
             flows_body(R"({"Id":"Orders_EU","Name":"Orders, EU","Version":"1"})"));
  serve_configs(session, "Orders_EU", "1",
                {{"Url", "https://h/a,b"},
                 {"Greeting", "say \"hi\""},
                 {"Lines", "one\ntwo"},
                 {"Long", long_value}});
}

// CSV quotes cells containing a comma, a double quote or a newline, doubles embedded quotes and
// keeps newlines inside the quotes. The 129-character value is written whole, with no truncation.
TEST(ListConfigurations, WritesCsvWithQuotedCellsAndWholeValues) {
  const std::string long_value = std::string(125, 'v') + "-end";
  TenantHome session;
  serve_awkward_values(session, long_value);
  test::expect_result(session.run({"list", "configurations", "--csv"}),
                      std::string(csv_header) +
                          "\"Orders, EU\",Url,\"https://h/a,b\"\n"
                          "\"Orders, EU\",Greeting,\"say \"\"hi\"\"\"\n"
                          "\"Orders, EU\",Lines,\"one\ntwo\"\n"
                          "\"Orders, EU\",Long," +
                          long_value + "\n",
                      "", 0);
}

// The 129-character value (125 'v' plus "-end") is cut to 117 'v' plus "..." to fill the 120-wide
// column. The value holding a newline is split over two table lines, with the name and key cells
// blank on the second.
TEST(ListConfigurations, CutsAValueWiderThanTheTableAllows) {
  TenantHome session;
  serve_awkward_values(session, std::string(125, 'v') + "-end");
  // The value column is 120 wide; its rule adds the blank on each side.
  const auto value_cell = [](const std::string& text) {
    // Padding to 120 assumes `text` is at most 120 characters, which holds for the three values
    // passed here.
    return text + std::string(120 - text.size(), ' ');
  };
  std::string rule;
  // 120 for the column plus one blank on each side gives 122 rule characters.
  for (int column = 0; column < 122; ++column) rule += "─";
  // The header cell "Parameter Value" is 15 characters, and 105 spaces pad it to the 120-wide
  // column.
  test::expect_result(
      session.run({"list", "configurations"}),
      "[dev] 4 configuration(s) found across 1 iflow(s).\n"
      "╭────────────┬───────────────┬" +
          rule +
          "╮\n"
          "│ \x1b[92mIflow Name\x1b[39m │ \x1b[92mParameter Key\x1b[39m │ \x1b[92mParameter "
          "Value\x1b[39m" +
          std::string(105, ' ') +
          " │\n"
          "├────────────┼───────────────┼" +
          rule + "┤\n│ Orders, EU │ Url           │ " + value_cell("https://h/a,b") +
          " │\n│ Orders, EU │ Greeting      │ " + value_cell("say \"hi\"") +
          " │\n│ Orders, EU │ Lines         │ " + value_cell("one") +
          " │\n│            │               │ " + value_cell("two") +
          " │\n│ Orders, EU │ Long          │ " + std::string(117, 'v') + "..." +
          " │\n╰────────────┴───────────────┴" + rule + "╯\n",
      "", 0);
}

// Ids and names come from the tenant: the terminal gets their control characters as U+FFFD, CSV
// gets them as sent.
TEST(ListConfigurations, ShowsControlCharactersOnlyInCsvAsSent) {
  // The first flow's Id holds an escape character and its configuration reply is not XML, so the
  // only place that Id appears is the warning on stderr.
  TenantHome session;
  serve_json(session, packages_target, packages_body({"P"}));
  serve_json(session, flows_target("P"),
             flows_body(R"({"Id":"Bad\u001b]2;x","Version":"1"},)"
                        R"({"Id":"Red","Name":"Red\u001b[31m","Version":"1"})"));
  // The client percent-encodes the escape character in the request target, so the reply must be
  // registered under the encoded form.
  session.tenant.reply("GET", configs_target("Bad%1B]2;x", "1"), {200, atom_type, "not xml", {}});
  // The value starts with a two-byte UTF-8 control sequence. CSV passes it through as sent, while
  // the table shows it as U+FFFD.
  serve_configs(session, "Red", "1",
                {{"Colour",
                  "\xC2\x9B"
                  "0mplain"}});
  // Stderr replaces the control character with U+FFFD in both runs, CSV or not, so the same
  // warning is expected twice.
  const std::string warning =
      "warning: could not fetch configs for iflow 'Bad\uFFFD]2;x': failed to parse configs XML "
      "for iflow: Bad\uFFFD]2;x\n";
  // The CSV run comes first; the table run on the same session below uses the same replies a
  // second time.
  test::expect_result(session.run({"list", "configurations", "--csv"}),
                      std::string(csv_header) +
                          "Red\x1b[31m,Colour,\xC2\x9B"
                          "0mplain\n",
                      warning, 0);
  const auto table = session.run({"list", "configurations"});
  // Only a substring is checked, so the table's frame and summary line are left out of this
  // assertion.
  EXPECT_THAT(table.out, HasSubstr("│ Red\uFFFD[31m   │ Colour        │ \uFFFD"
                                   "0mplain        │\n"));
  EXPECT_EQ(table.err, warning);
}

TEST(ListConfigurations, WritesTheCsvHeaderAloneWithoutRows) {
  // With an empty package list, only the package request is sent, in both output modes.
  for (const bool csv : {false, true}) {
    TenantHome session;
    serve_json(session, packages_target, packages_body({}));
    std::vector<std::string> args = {"list", "configurations"};
    if (csv) args.push_back("--csv");
    test::expect_result(session.run(args), csv ? csv_header : "No configurations found.\n", "", 0);
    EXPECT_THAT(request_targets(session),
                ElementsAreArray(std::vector<std::string>{packages_target}));
  }
}

TEST(ListConfigurations, FailsWithNothingOnStandardOutput) {
  // Each case ends the run with status 1 and nothing on stdout, even with `--csv`, so the header
  // is only written once the data is in. The third reply is cut after 10 of its 139 bytes, which
  // leaves the 129 the error reports.
  const std::vector<test::FailureCase> cases = {
      {{500, {}, "", {}}, "Error: package request failed with status: 500 Internal Server Error\n"},
      {{200, json_type, "<html>maintenance</html>", {}},
       "Error: failed to parse package response\n\nCaused by:\n"
       "    0: error decoding response body\n"
       "    1: expected value at line 1 column 1\n"},
      {{200, json_type, packages_body({"A"}), 10},
       "Error: failed to parse package response\n\nCaused by:\n"
       "    transfer closed with 129 bytes remaining to read\n"},
  };
  // Each case gets a fresh session, so replies from one case never reach the next.
  for (const auto& [reply, err] : cases) {
    TenantHome session;
    session.tenant.reply("GET", packages_target, reply);
    test::expect_result(session.run({"list", "configurations", "--csv"}), "", err, 1);
  }
}

// Package A's rows are already gathered when B's flow list fails to decode (results is an object,
// not an array). The whole run fails, and none of A's rows reach stdout in either mode.
TEST(ListConfigurations, EndsOnABrokenFlowListAfterRowsWereGathered) {
  for (const bool csv : {false, true}) {
    TenantHome session;
    serve_json(session, packages_target, packages_body({"A", "B"}));
    serve_json(session, flows_target("A"), flows_body(R"({"Id":"F","Version":"1"})"));
    serve_configs(session, "F", "1", {{"Key", "value"}});
    serve_json(session, flows_target("B"), R"({"d":{"results":{}}})");
    std::vector<std::string> args = {"list", "configurations"};
    if (csv) args.push_back("--csv");
    test::expect_result(session.run(args), "",
                        "Error: failed to parse iflows for package: B\n\nCaused by:\n"
                        "    0: error decoding response body\n"
                        "    1: invalid type: map, expected a sequence at line 1 column 16\n",
                        1);
  }
}

TEST(ListConfigurations, ReportsATransportFailureUnderItsContext) {
  TenantHome session;
  // The store is pointed at a closed port, so the very first tenant request fails at the transport
  // level. Only the outer context and the connection message are checked, since the text between
  // them is left unchecked.
  const test::ClosedPort closed;
  session.write_store(closed.url());
  const auto result = session.run({"list", "configurations"});
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err, StartsWith("Error: failed to fetch packages\n\nCaused by:\n    "));
  EXPECT_THAT(result.err, HasSubstr("Couldn't connect to server\n"));
  EXPECT_EQ(result.status, 1);
}

TEST(ListConfigurations, SendsNothingToTheTenantWhenTheTokenFails) {
  // The session is built with a 401 reply to its token request. The run stops there with the
  // response body in the error, and the tenant receives no request.
  const TenantHome session({401, {}, "bad client", {}});
  test::expect_result(session.run({"list", "configurations"}), "",
                      "Error: token request failed with status 401 Unauthorized: bad client\n", 1);
  EXPECT_TRUE(session.tenant_requests().empty());
}

}  // namespace
}  // namespace korvi
