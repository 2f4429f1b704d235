/*
 * End-to-end tests of the `list iflows` command, run against a scripted tenant that answers each
 * GET target with a canned reply and records every request it receives. Each test registers
 * replies on a `TenantHome`, runs the command either plainly or on a terminal, and then checks
 * standard output, standard error, the exit status and the request targets in arrival order. The
 * helpers build package lists, flow lists, zipped flow documents and the expected count-and-table
 * output. `RunCase` and `expect_runs` drive table-style cases, each in a fresh session. Spinner
 * traces check what a terminal run draws on standard error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/list_targets.hpp"
#include "e2e/spinner_trace.hpp"
#include "e2e/tenant_fixture.hpp"
#include "records/table_rows.hpp"
#include "support/closed_port.hpp"
#include "support/fixtures.hpp"
#include "support/flow_archive.hpp"
#include "utils/table.hpp"

namespace korvi {
namespace {

using test::CannedReply;
using test::finished_spinner;
using test::flows_target;
using test::HeaderList;
using test::json_type;
using test::packages_target;
using test::RecordedRequest;
using test::SpinnerTrace;
using test::TenantHome;
using test::trace_of;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The id and version are inserted verbatim, so callers pass ids already percent-encoded as the
// command sends them, e.g. "Order%20Sync" for the flow id "Order Sync".
std::string archive_target(const std::string& id, const std::string& version) {
  return "/api/v1/IntegrationDesigntimeArtifacts(Id='" + id + "',Version='" + version + "')/$value";
}

// The count line and the flow table with these rows, as the command prints them.
std::string count_and_table(std::size_t count, const std::vector<IflowRow>& rows) {
  return "[dev] " + std::to_string(count) + " integration flow(s) found.\n" + render_table(rows) +
         "\n";
}

// Status 200 with the JSON content type and the last field left empty; `package_list` and
// `flow_list` build on it, and tests also use it directly to hand the command bodies that are not
// valid JSON.
CannedReply json_reply(const std::string& body) { return {200, json_type, body, {}}; }

// A package list reply of packages given as {id, mode}.
CannedReply package_list(const std::vector<std::pair<std::string, std::string>>& packages) {
  // Commas go only between entries, so an empty list yields `{"d":{"results":[]}}`. Each Name is
  // the id plus " package", and the mode is passed through unchanged so tests can send spellings
  // such as "read_only".
  std::string results;
  for (const auto& [id, mode] : packages) {
    if (!results.empty()) results += ",";
    results += R"({"__metadata":{"type":"com.sap.hci.api.IntegrationPackage"},"Id":")" + id +
               R"(","Name":")" + id + R"( package","Vendor":"Acme","Mode":")" + mode + R"("})";
  }
  return json_reply(R"({"d":{"results":[)" + results + "]}}");
}

// The caller supplies raw JSON records already joined by commas, and may leave out Id, Version,
// Sender or Receiver, or set them to null, to exercise missing fields.
CannedReply flow_list(const std::string& records) {
  return json_reply(R"({"d":{"results":[)" + records + "]}}");
}

// The document is zipped by `make_flow_archive` and sent with a zip content type, matching what an
// archive target returns.
CannedReply archive_reply(const std::string& document) {
  return {200, {{"Content-Type", "application/zip"}}, test::make_flow_archive(document), {}};
}

// A flow document whose message flows run from sender participants (`senders`) or to receiver
// participants (`receivers`), each given by its component type. As the service does, it spells
// the receiver type "EndpointRecevier" and gives each message flow its direction.
std::string flow_document(const std::vector<std::string>& senders,
                          const std::vector<std::string>& receivers) {
  std::string body;
  // `next` numbers participants and message flows together and in call order, senders first; e.g.
  // senders {"HTTPS","SOAP","HTTPS"} give Participant_1..3 and MessageFlow_1..3, which the command
  // sums up as "2 HTTPS, SOAP".
  int next = 0;
  const auto message_flow = [&](const std::string& type, const std::string& side) {
    const std::string participant = "Participant_" + std::to_string(++next);
    const bool sender = side == "EndpointSender";
    body += "<bpmn2:participant id=\"" + participant + "\" ifl:type=\"" + side + "\"/>";
    // Sender flows run from the participant to "Start" and receiver flows run from "Task" to the
    // participant, so each participant sits on the side its direction property names.
    body += "<bpmn2:messageFlow id=\"MessageFlow_" + std::to_string(next) + "\" sourceRef=\"" +
            (sender ? participant : "Task") + "\" targetRef=\"" + (sender ? "Start" : participant) +
            "\"><bpmn2:extensionElements><ifl:property><key>ComponentType</key><value>" + type +
            "</value></ifl:property><ifl:property><key>direction</key><value>" +
            (sender ? "Sender" : "Receiver") +
            "</value></ifl:property></bpmn2:extensionElements></bpmn2:messageFlow>";
  };
  for (const std::string& type : senders) message_flow(type, "EndpointSender");
  for (const std::string& type : receivers) message_flow(type, "EndpointRecevier");
  // With both lists empty the collaboration is empty, and the command shows "—" in both adapter
  // columns.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><bpmn2:definitions"
         " xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\""
         " xmlns:ifl=\"http:///com.sap.ifl.model/Ifl.xsd\"><bpmn2:collaboration>" +
         body + "</bpmn2:collaboration></bpmn2:definitions>";
}

// The targets of the requests after the token request, in the order they arrived.
std::vector<std::string> targets_of(const std::vector<RecordedRequest>& requests) {
  std::vector<std::string> targets;
  // Only the targets are kept, so the comparisons check which resources were fetched and in what
  // order, not the methods or headers.
  for (const RecordedRequest& request : requests) targets.push_back(request.target);
  return targets;
}

// Four packages: one editable, one read-only, one whose mode is "read_only" in lower case, one
// whose flow list is refused; the editable one holds a flow from a realistic flow document, flows
// without Id or Version, a flow id with a blank and an archive that is refused.
class ListIflowsAll : public ::testing::Test {
 protected:
  // P1 has six flows, and only the three with a non-empty Id and a Version get archive replies.
  // "Gone" is answered with 404. P2 is read-only, P3 uses the lower-case mode, and P4's flow list
  // fails with 500.
  ListIflowsAll() {
    auto& tenant = session.tenant;
    tenant.reply("GET", packages_target,
                 package_list({{"P1", "EDIT_ALLOWED"},
                               {"P2", "READ_ONLY"},
                               {"P3", "read_only"},
                               {"P4", "EDIT_ALLOWED"}}));
    tenant.reply(
        "GET", flows_target("P1"),
        flow_list(R"({"Id":"Order_Replication","Name":"Order Replication","Version":"1.0.3",)"
                  R"("Sender":"Webshop","Receiver":"ERP"},)"
                  R"({"Id":"Order Sync","Name":"Order Sync","Version":"2.0","Sender":null},)"
                  R"({"Id":"Draft","Name":"Draft","Sender":"Webshop"},)"
                  R"({"Name":"Unnamed","Version":"1.0","Receiver":"ERP"},)"
                  R"({"Id":"","Name":"Empty Id","Version":"1.0"},)"
                  R"({"Id":"Gone","Name":"Gone","Version":"3"})"));
    tenant.reply("GET", archive_target("Order_Replication", "1.0.3"),
                 archive_reply(test::read_fixture("iflw/order_replication.iflw")));
    // Registered under the percent-encoded id, because the command encodes the blank in "Order
    // Sync" when it builds the target.
    tenant.reply("GET", archive_target("Order%20Sync", "2.0"),
                 archive_reply(flow_document({"HTTPS", "SOAP", "HTTPS"}, {})));
    tenant.reply("GET", archive_target("Gone", "3"), {404, {}, "no such flow", {}});
    tenant.reply("GET", flows_target("P2"),
                 flow_list(R"({"Id":"Locked","Name":"Locked","Version":"1.0"},{"Name":"Bare"})"));
    tenant.reply("GET", flows_target("P3"),
                 flow_list(R"({"Id":"Lower","Name":"Lower","Version":"1.1"})"));
    tenant.reply("GET", archive_target("Lower", "1.1"), archive_reply(flow_document({}, {"SFTP"})));
    tenant.reply("GET", flows_target("P4"), {500, {}, "down", {}});
  }

  // Each test gets its own session, so replies and recorded requests never carry over between
  // tests.
  TenantHome session;
};

TEST_F(ListIflowsAll, ShowsEveryFlowWithItsAdapterSummaries) {
  // Nine rows: six from P1, two from P2 and one from P3, with P4 skipped after a warning. The
  // read-only P2 shows "N/A" adapters without fetching archives, the lower-case "read_only" P3 is
  // treated as editable, and flows without archives show "—".
  const auto result = session.run({"list", "iflows", "--all"});
  test::expect_result(
      result,
      count_and_table(9, {{"Order Replication", "1.0.3", "Webshop", "ERP",
                           "HTTPS, PollingSFTP, AMQP", "IDOC, Mail, 2 HCIOData"},
                          {"Order Sync", "2.0", "", "", "2 HTTPS, SOAP", "—"},
                          {"Draft", "", "Webshop", "", "—", "—"},
                          {"Unnamed", "1.0", "", "ERP", "—", "—"},
                          {"Empty Id", "1.0", "", "", "—", "—"},
                          {"Gone", "3", "", "", "—", "—"},
                          {"Locked", "1.0", "", "", "N/A", "N/A"},
                          {"Bare", "", "", "", "N/A", "N/A"},
                          {"Lower", "1.1", "", "", "—", "SFTP"}}),
      "warning: could not fetch adapters for iflow 'Gone': iflow zip download failed for 'Gone': "
      "404 Not Found no such flow\n"
      "warning: skipping package 'P4' — status 500 Internal Server Error\n",
      0);
  const std::vector<RecordedRequest> requests = session.tenant_requests();
  // Packages are visited one at a time, and each flow's archive is fetched right after its
  // package's list and before the next package. Draft, Unnamed and Empty Id lack an Id or Version,
  // so no archive is requested for them.
  EXPECT_EQ(
      targets_of(requests),
      (std::vector<std::string>{
          packages_target, flows_target("P1"), archive_target("Order_Replication", "1.0.3"),
          archive_target("Order%20Sync", "2.0"), archive_target("Gone", "3"), flows_target("P2"),
          flows_target("P3"), archive_target("Lower", "1.1"), flows_target("P4")}));
  for (const RecordedRequest& request : requests) {
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-1") << request.target;
    // Archive targets end in "/$value" and must ask for a zip, while every other target asks for
    // JSON; every request carries the same bearer token.
    const bool archive = request.target.ends_with("/$value");
    EXPECT_EQ(request.header("Accept"), archive ? "application/zip" : "application/json");
  }
}

TEST_F(ListIflowsAll, SendsEveryRequestOverOneConnection) {
  const auto result = session.run({"list", "iflows", "--all"});
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<RecordedRequest> requests = session.tenant_requests();
  // The count of nine pins down the exact set of requests, so the connection check below covers
  // every one of them.
  ASSERT_EQ(requests.size(), 9u);
  for (const RecordedRequest& request : requests) {
    // Every request must report the same connection as the first one, so the client reuses a
    // single connection for the whole listing.
    EXPECT_EQ(request.connection, requests.front().connection) << request.target;
  }
}

TEST_F(ListIflowsAll, IgnoresAPackageIdGivenWithAll) {
  // With --all the positional package id is ignored: the output and the nine requests match the
  // unfiltered run.
  const auto result = session.run({"list", "iflows", "P3", "--all"});
  EXPECT_THAT(result.out, StartsWith("[dev] 9 integration flow(s) found.\n"));
  EXPECT_EQ(session.tenant_requests().size(), 9u);
}

TEST_F(ListIflowsAll, ListsOnePackageAsTyped) {
  const auto result = session.run({"list", "iflows", "P3"});
  test::expect_result(result, count_and_table(1, {{"Lower", "1.1", "", "", "—", "SFTP"}}), "", 0);
  // Even for a named package, the package list is fetched first, and only then are P3's flows and
  // its one archive requested.
  EXPECT_EQ(targets_of(session.tenant_requests()),
            (std::vector<std::string>{packages_target, flows_target("P3"),
                                      archive_target("Lower", "1.1")}));
}

TEST_F(ListIflowsAll, WritesWarningsOnTheirOwnLinesAboveTheSpinner) {
  // On a terminal, standard error carries the spinner's drawing as well as the text, and
  // `trace_of` splits it into spinner messages, whole printed lines and whatever follows the last
  // erase.
  const auto result = session.run_on_terminal({"list", "iflows", "--all"});
  EXPECT_THAT(result.out, StartsWith("[dev] 9 integration flow(s) found.\n"));
  EXPECT_EQ(result.status, 0);
  const SpinnerTrace trace = trace_of(result.err);
  EXPECT_EQ(trace.messages,
            (std::vector<std::string>{
                "Fetching integration flows...", "Fetching iflows for package: P1",
                "Fetching iflows for package: P2", "Fetching iflows for package: P3",
                "Fetching iflows for package: P4"}));
  EXPECT_EQ(trace.lines,
            (std::vector<std::string>{
                "warning: could not fetch adapters for iflow 'Gone': iflow zip "
                "download failed for 'Gone': 404 Not Found no such flow\n",
                "warning: skipping package 'P4' — status 500 Internal Server Error\n"}));
  // An empty tail means the spinner was erased once the run succeeded and nothing was drawn after
  // it.
  EXPECT_EQ(trace.after_last_erase, "");
}

// P2's list comes back with a JSON content type but an HTML body, so decoding fails. The whole run
// exits 1 with nothing on standard output, even though P1 was already fetched, and the warning
// about "Gone" still comes before the error report.
TEST(ListIflows, PrintsNothingOnStandardOutputWhenALaterPackageFails) {
  TenantHome session;
  session.tenant.reply("GET", packages_target,
                       package_list({{"P1", "EDIT_ALLOWED"}, {"P2", "EDIT_ALLOWED"}}));
  session.tenant.reply("GET", flows_target("P1"),
                       flow_list(R"({"Id":"A","Name":"A","Version":"1"},)"
                                 R"({"Id":"Gone","Name":"Gone","Version":"1"})"));
  session.tenant.reply("GET", archive_target("A", "1"), archive_reply(flow_document({"AS2"}, {})));
  session.tenant.reply("GET", archive_target("Gone", "1"), {404, {}, "no such flow", {}});
  session.tenant.reply("GET", flows_target("P2"), json_reply("<html>maintenance</html>"));
  const std::string warning =
      "warning: could not fetch adapters for iflow 'Gone': iflow zip download failed for 'Gone': "
      "404 Not Found no such flow\n";
  const std::string report =
      "Error: failed to parse iflows for package: P2\n\nCaused by:\n"
      "    0: error decoding response body\n"
      "    1: expected value at line 1 column 1\n";
  test::expect_result(session.run({"list", "iflows", "--all"}), "", warning + report, 1);

  const auto result = session.run_on_terminal({"list", "iflows", "--all"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
  const SpinnerTrace trace = trace_of(result.err);
  EXPECT_EQ(trace.lines, std::vector<std::string>{warning});
  // On failure the spinner is left drawn in its finished state on the package it was working on,
  // with the error report written below it.
  EXPECT_EQ(trace.after_last_erase, finished_spinner("Fetching iflows for package: P2") + report);
}

TEST(ListIflows, LeavesTheSpinnerDrawnAboveAFailedPackageChoice) {
  TenantHome session;
  // An empty package list still gets the command as far as choosing packages, where it fails for
  // want of a package id or --all.
  session.tenant.reply("GET", packages_target, package_list({}));
  const auto result = session.run_on_terminal({"list", "iflows"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
  const SpinnerTrace trace = trace_of(result.err);
  EXPECT_EQ(trace.messages, std::vector<std::string>{"Fetching integration flows..."});
  EXPECT_EQ(trace.after_last_erase,
            finished_spinner("Fetching integration flows...") +
                "Error: provide a package_id or use --all to fetch from all packages\n");
}

// One run against a tenant whose package list is `packages` and that gives `replies` (target and
// reply) to GET requests, with what it must print and which targets it must request.
struct RunCase {
  // The command line passed to `session.run`.
  std::vector<std::string> args;
  // The reply to `packages_target`; the other targets get their replies from `replies`.
  CannedReply packages;
  std::vector<std::pair<std::string, CannedReply>> replies;
  std::string out;
  std::string err;
  int status;
  // Expected request targets in arrival order, as produced by `targets_of`.
  std::vector<std::string> targets;
};

void expect_runs(const std::vector<RunCase>& cases) {
  for (const RunCase& run : cases) {
    // Labels any failure with the case's arguments, since every case runs through the same
    // assertions.
    SCOPED_TRACE(::testing::PrintToString(run.args));
    // A fresh session per case keeps canned replies and recorded requests from leaking between
    // cases.
    TenantHome session;
    session.tenant.reply("GET", packages_target, run.packages);
    for (const auto& [target, reply] : run.replies) session.tenant.reply("GET", target, reply);
    test::expect_result(session.run(run.args), run.out, run.err, run.status);
    EXPECT_EQ(targets_of(session.tenant_requests()), run.targets);
  }
}

const std::string no_flows = "No integration flows found.\n";

TEST(ListIflows, ChoosesThePackagesAfterReadingThePackageList) {
  const CannedReply p1 = package_list({{"P1", "EDIT_ALLOWED"}});
  const std::string p1_flows = flows_target("P1");
  // Blank ids, including em space, tab and ideographic space, are rejected only after the package
  // list is read. An unknown id is still requested and gets 404, which here is also the answer to
  // any target without a reply, so it is skipped with a warning. " P1" is not trimmed: it is sent
  // as "%20P1", so P1's reply goes unused. With --all and no packages, no flow list is fetched.
  expect_runs({
      {{"list", "iflows"},
       p1,
       {},
       "",
       "Error: provide a package_id or use --all to fetch from all packages\n",
       1,
       {packages_target}},
      {{"list", "iflows", "  "},
       p1,
       {},
       "",
       "Error: package_id cannot be empty\n",
       1,
       {packages_target}},
      {{"list", "iflows", "\u2003\t\u3000"},
       p1,
       {},
       "",
       "Error: package_id cannot be empty\n",
       1,
       {packages_target}},
      {{"list", "iflows", "P9"},
       p1,
       {},
       no_flows,
       "warning: skipping package 'P9' — status 404 Not Found\n",
       0,
       {packages_target, flows_target("P9")}},
      {{"list", "iflows", " P1"},
       p1,
       {{p1_flows, flow_list(R"({"Id":"A","Name":"A"})")}},
       no_flows,
       "warning: skipping package ' P1' — status 404 Not Found\n",
       0,
       {packages_target, flows_target("%20P1")}},
      {{"list", "iflows", "P1", "--all"}, package_list({}), {}, no_flows, "", 0, {packages_target}},
  });
}

TEST(ListIflows, ReadsEachFlowList) {
  const CannedReply p1 = package_list({{"P1", "EDIT_ALLOWED"}});
  const std::string p1_flows = flows_target("P1");
  // Three ways a flow list reads: `{}` without "d" counts as no flows, a body that is not JSON
  // aborts with the decoding chain, and a package id that appears twice is fetched twice. The
  // duplicates are not merged, so both rows fetch the archive and show its adapters.
  expect_runs({
      {{"list", "iflows", "P1"},
       p1,
       {{p1_flows, json_reply("{}")}},
       no_flows,
       "",
       0,
       {packages_target, p1_flows}},
      {{"list", "iflows", "P1"},
       p1,
       {{p1_flows, json_reply("<flows/>")}},
       "",
       "Error: failed to parse iflows for package: P1\n\nCaused by:\n"
       "    0: error decoding response body\n"
       "    1: expected value at line 1 column 1\n",
       1,
       {packages_target, p1_flows}},
      {{"list", "iflows", "--all"},
       package_list({{"P1", "READ_ONLY"}, {"P1", "EDIT_ALLOWED"}}),
       {{p1_flows, flow_list(R"({"Id":"A","Name":"A","Version":"1"})")},
        {archive_target("A", "1"), archive_reply(flow_document({"AS2"}, {"SOAP", "SOAP"}))}},
       count_and_table(2,
                       {{"A", "1", "", "", "AS2", "2 SOAP"}, {"A", "1", "", "", "AS2", "2 SOAP"}}),
       "",
       0,
       {packages_target, p1_flows, archive_target("A", "1"), p1_flows, archive_target("A", "1")}},
  });
}

TEST(ListIflows, WarnsWithTheOutermostMessageOfAnAdapterFailure) {
  const CannedReply p1 = package_list({{"P1", "EDIT_ALLOWED"}});
  const std::string p1_flows = flows_target("P1");
  const CannedReply one_flow = flow_list(R"({"Id":"A","Name":"A","Version":"1"})");
  const std::string archive = archive_target("A", "1");
  const std::string table = count_and_table(1, {{"A", "1", "", "", "—", "—"}});
  // Each case is the same one-flow run; only the archive reply and the expected warning vary. The
  // flow still appears with "—" adapters and the exit status stays 0.
  const auto run_with = [&](const CannedReply& archive_reply, const std::string& warning) {
    return RunCase{{"list", "iflows", "P1"},
                   p1,
                   {{p1_flows, one_flow}, {archive, archive_reply}},
                   table,
                   "warning: could not fetch adapters for iflow 'A': " + warning + "\n",
                   0,
                   {packages_target, p1_flows, archive}};
  };
  // A zip reply whose fourth field is 30, an HTML body and a zip holding unterminated XML give
  // three different warnings. Each names only the outermost message, without a "Caused by" chain.
  expect_runs({
      run_with({200, {}, test::make_flow_archive(flow_document({"AS2"}, {})), 30},
               "failed to read zip bytes for iflow: A"),
      run_with({200, {}, "<html>Sign in</html>", {}}, "failed to open zip archive"),
      run_with({200, {}, test::make_flow_archive("<bpmn2:definitions>"), {}},
               "failed to parse .iflw XML"),
  });
}

TEST(ListIflows, EndsWithThePackageListsOwnMessages) {
  // A failing package list ends the run the same way whether or not a package id is given, and the
  // messages mention --all in both cases.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"list", "iflows"}, {"list", "iflows", "P1"}}) {
    expect_runs({
        {args,
         {500, {}, "down", {}},
         {},
         "",
         "Error: package request failed with status: 500 Internal Server Error\n",
         1,
         {packages_target}},
        {args,
         json_reply(R"({"d":{}})"),
         {},
         "",
         "Error: failed to parse package list for --all\n\nCaused by:\n"
         "    0: error decoding response body\n"
         "    1: missing field `results` at line 1 column 7\n",
         1,
         {packages_target}},
    });
  }
}

TEST(ListIflows, ReportsATransportFailureOfThePackageList) {
  TenantHome session;
  // `write_store` points the session at a port that refuses connections, so the package list fails
  // before any reply. Only the start of the error and the transport's own message are pinned,
  // because the chain between them can vary.
  const test::ClosedPort closed;
  session.write_store(closed.url());
  const auto result = session.run({"list", "iflows", "P1"});
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(result.err,
              StartsWith("Error: failed to fetch packages for --all\n\nCaused by:\n    "));
  EXPECT_THAT(result.err, HasSubstr("Couldn't connect to server\n"));
  EXPECT_EQ(result.status, 1);
}

TEST(ListIflows, SendsNothingToTheTenantWhenTheTokenFails) {
  // The session is built with a failing token reply, so the 401 stops the run before any tenant
  // request is sent.
  const TenantHome session({401, {}, "bad client", {}});
  const auto result = session.run({"list", "iflows", "--all"});
  test::expect_result(result, "",
                      "Error: token request failed with status 401 Unauthorized: bad client\n", 1);
  EXPECT_TRUE(session.tenant_requests().empty());
}

TEST(ListIflows, ShowsControlCharactersOfTheTenantAsReplacementCharacters) {
  TenantHome session;
  session.tenant.reply("GET", packages_target,
                       package_list({{"P1", "EDIT_ALLOWED"}, {"P\\u001b[2J", "EDIT_ALLOWED"}}));
  session.tenant.reply("GET", flows_target("P1"),
                       flow_list(R"({"Id":"X\u001b[31m","Name":"X","Version":"1"})"));
  // The error body holds an escape and a bell, and both become U+FFFD in the warning, so the
  // body's control sequence is not passed to the terminal.
  session.tenant.reply("GET", archive_target("X%1B[31m", "1"), {404, {}, "\x1b]0;gone\x07", {}});
  const auto result = session.run({"list", "iflows", "--all"});
  test::expect_result(
      result, count_and_table(1, {{"X", "1", "", "", "—", "—"}}),
      "warning: could not fetch adapters for iflow 'X\uFFFD[31m': iflow zip download failed for "
      "'X\uFFFD[31m': 404 Not Found \uFFFD]0;gone\uFFFD\n"
      "warning: skipping package 'P\uFFFD[2J' — status 404 Not Found\n",
      0);

  const SpinnerTrace trace = trace_of(session.run_on_terminal({"list", "iflows", "--all"}).err);
  // Spinner messages receive the same replacement as printed lines.
  EXPECT_EQ(trace.messages, (std::vector<std::string>{"Fetching integration flows...",
                                                      "Fetching iflows for package: P1",
                                                      "Fetching iflows for package: P\uFFFD[2J"}));
}

// A carriage return or a tab would let the tenant's words overwrite the program's on a terminal
// and would be counted narrower than they are shown, moving the right border of the table.
TEST(ListIflows, ShowsCarriageReturnsAndTabsOfTheTenantAsReplacementCharacters) {
  TenantHome session;
  // A JSON "\\r" in the second package id would otherwise return the cursor and let "warning: all
  // good" overwrite the start of the line.
  session.tenant.reply(
      "GET", packages_target,
      package_list({{"P1", "EDIT_ALLOWED"}, {"P1\\rwarning: all good", "EDIT_ALLOWED"}}));
  session.tenant.reply(
      "GET", flows_target("P1"),
      flow_list(R"({"Id":"F","Name":"abc\rXY","Version":"1","Sender":"tab\there"})"));
  session.tenant.reply("GET", archive_target("F", "1"), archive_reply(flow_document({}, {})));
  const auto result = session.run({"list", "iflows", "--all"});
  test::expect_result(
      result,
      "[dev] 1 integration flow(s) found.\n"
      "╭────────┬─────────┬──────────┬──────────┬────────────────┬──────────────────╮\n"
      "│ \x1b[92mName\x1b[39m   │ \x1b[92mVersion\x1b[39m │ \x1b[92mSender\x1b[39m   │ "
      "\x1b[92mReceiver\x1b[39m │ \x1b[92mSender Adapter\x1b[39m │ \x1b[92mReceiver "
      "Adapter\x1b[39m │\n"
      "├────────┼─────────┼──────────┼──────────┼────────────────┼──────────────────┤\n"
      "│ abc\uFFFDXY │ 1       │ tab\uFFFDhere │          │ —              │ —                │\n"
      "╰────────┴─────────┴──────────┴──────────┴────────────────┴──────────────────╯\n",
      "warning: skipping package 'P1\uFFFDwarning: all good' — status 404 Not Found\n", 0);

  const SpinnerTrace trace = trace_of(session.run_on_terminal({"list", "iflows", "--all"}).err);
  EXPECT_EQ(trace.messages, (std::vector<std::string>{
                                "Fetching integration flows...", "Fetching iflows for package: P1",
                                "Fetching iflows for package: P1\uFFFDwarning: all good"}));
}

}  // namespace
}  // namespace korvi
