/*
 * End-to-end checks of bulk deploy from a CSV file against the test tenant that DeployHome
 * provides. Entries are read and filtered first, then deployed one POST at a time in file order,
 * stopping at the first failure. On a terminal the progress goes to a spinner on stderr, which
 * trace_of splits into messages, surviving lines and the text after the last erase, while stdout
 * holds the acceptance lines. A file that yields no entry fails before any request reaches the
 * tenant.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/deploy_fixture.hpp"
#include "e2e/spinner_trace.hpp"

namespace korvi {
namespace {

using test::accepted;
using test::deploy_target;
using test::DeployHome;
using test::expect_result;
using test::SpinnerTrace;
using test::trace_of;

TEST(DeployBulk, DeploysEveryEntryInFileOrderThroughEitherForm) {
  // The third form shows that bulk with its file wins over an earlier positional file, which is
  // never read.
  const std::vector<std::vector<std::string>> command_lines = {
      {"deploy", "batch.csv"},
      {"deploy", "bulk", "batch.csv"},
      {"deploy", "missing.csv", "bulk", "batch.csv"},
  };
  for (const auto& args : command_lines) {
    DeployHome session;
    // Header matching ignores case and picks id over Name. Values are trimmed, so " B " becomes B,
    // and the tab and the bytes around 2 are stripped.
    session.home.write_file("batch.csv",
                            "Name,id,Version\nx,A,1\ny, B ,\xC2\xA0"
                            "2\t\n");
    session.reply_to_deploy("A", "1", {202, {}, "r1", {}});
    session.reply_to_deploy("B", "2", {202, {}, "", {}});
    // Only the first reply carries r1, and only its acceptance line appears on stdout.
    expect_result(session.run(args), accepted("r1", "A", "1"), "", 0);
    session.expect_deploys({deploy_target("A", "1"), deploy_target("B", "2")});
  }
}

TEST(DeployBulk, ShowsEachPositionOnTheSpinnerAndClearsItAtTheEnd) {
  DeployHome session;
  // B has an empty version and is skipped, so three entries remain and the duplicate A,1 is
  // deployed twice.
  session.home.write_file("batch.csv", "id,version\nA,1\nB,\nC,3\nA,1\n");
  session.reply_to_deploy("A", "1", {202, {}, "", {}});
  session.reply_to_deploy("C", "3", {202, {}, "", {}});
  const auto result = session.run_on_terminal({"deploy", "batch.csv"});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 0);
  const SpinnerTrace trace = trace_of(result.err);
  // Positions count only the kept entries, from 1/3 to 3/3, after a heading with the profile and
  // the count.
  EXPECT_EQ(trace.messages,
            (std::vector<std::string>{"[dev] deploying 3 iflow(s) from batch.csv",
                                      "[1/3] deploying A version 1", "[2/3] deploying C version 3",
                                      "[3/3] deploying A version 1"}));
  // No spinner line survives and nothing follows the last erase, so the spinner is fully cleared
  // on success.
  EXPECT_EQ(trace.lines, std::vector<std::string>{});
  EXPECT_EQ(trace.after_last_erase, "");
  session.expect_deploys(
      {deploy_target("A", "1"), deploy_target("C", "3"), deploy_target("A", "1")});
}

TEST(DeployBulk, StopsAtTheFirstFailureAndReportsItBelowTheClearedSpinner) {
  DeployHome session;
  session.home.write_file("batch.csv", "id,version\nA,1\nB,2\nC,3\n");
  session.reply_to_deploy("A", "1", {202, {}, "r1", {}});
  // The 500 for B ends the run: C is never sent, and the error appears after the spinner is
  // erased.
  session.reply_to_deploy("B", "2", {500, {}, "boom", {}});
  session.reply_to_deploy("C", "3", {202, {}, "r3", {}});
  const auto result = session.run_on_terminal({"deploy", "batch.csv"});
  EXPECT_EQ(result.out, accepted("r1", "A", "1"));
  EXPECT_EQ(result.status, 1);
  const SpinnerTrace trace = trace_of(result.err);
  EXPECT_EQ(trace.messages, (std::vector<std::string>{"[dev] deploying 3 iflow(s) from batch.csv",
                                                      "[1/3] deploying A version 1",
                                                      "[2/3] deploying B version 2"}));
  EXPECT_EQ(trace.lines, std::vector<std::string>{});
  EXPECT_EQ(trace.after_last_erase,
            "Error: Deployment request failed with status 500 Internal Server Error: boom\n");
  session.expect_deploys({deploy_target("A", "1"), deploy_target("B", "2")});
}

TEST(DeployBulk, StopsAtADeployRequestLeftUnansweredWithoutSendingItAgain) {
  DeployHome session;
  session.home.write_file("batch.csv", "id,version\nA,1\nB,2\nC,3\n");
  session.reply_to_deploy("A", "1", {202, {}, "r1", {}});
  // B's first POST gets no reply. The later reply queued for B is never used because korvi does
  // not resend, and C is not sent.
  session.tenant.close_unanswered("POST", deploy_target("B", "2"));
  session.reply_to_deploy("B", "2", {202, {}, "r2", {}});
  session.reply_to_deploy("C", "3", {202, {}, "r3", {}});
  expect_result(session.run({"deploy", "batch.csv"}), accepted("r1", "A", "1"),
                "Error: failed to send deploy request\n\nCaused by:\n    Empty reply from server\n",
                1);
  session.expect_deploys({deploy_target("A", "1"), deploy_target("B", "2")});
}

TEST(DeployBulk, FailsBeforeAnyRequestWhenTheFileGivesNoDeployment) {
  struct Case {
    std::string content;
    std::string err;
  };
  const std::string unreadable =
      "Error: failed to read CSV file: batch.csv\n\nCaused by:\n    stream did not contain valid "
      "UTF-8\n";
  const std::string no_entries = "Error: no deploy entries were found in batch.csv\n";
  // The first content has embedded zero bytes, so its length of 12 is given explicitly; it and the
  // Caf line fail UTF-8 decoding. A row with an extra field fails with the CSV reader's record
  // position, and the headers iflow id and release match no column. Empty input, blank lines, a
  // header with no rows, or rows whose id or version is blank give no entries; foo,bar with no
  // rows reports no entries rather than a missing column.
  const std::vector<Case> cases = {
      {std::string("\xFF\xFEi\0d\0,\0v\0\n\0", 12), unreadable},
      {"id,version\nCaf\xE9,1\n", unreadable},
      {"id,version\nA,1\nB,2,\nC,3\n",
       "Error: CSV error: record 2 (line: 3, byte: 15): found record with 3 fields, but the "
       "previous record has 2 fields\n"},
      {"iflow id,version\nA,1\n",
       "Error: CSV file is missing a required column. Expected one of: id, iflow, iflow_id, "
       "name\n"},
      {"id,release\nA,1\n",
       "Error: CSV file is missing a required column. Expected one of: version, version_no, "
       "ver\n"},
      {"", no_entries},
      {"\n\r\n", no_entries},
      {"foo,bar\n", no_entries},
      {"id,version\n,1\nA, \n", no_entries},
  };
  for (const auto& [content, err] : cases) {
    DeployHome session;
    session.home.write_file("batch.csv", content);
    expect_result(session.run_on_terminal({"deploy", "batch.csv"}), "", err, 1);
    // No request may reach the tenant when the file is refused.
    EXPECT_TRUE(session.tenant.requests().empty()) << content;
  }
}

TEST(DeployBulk, ReportsAFileThatCannotBeRead) {
  const DeployHome session;
  expect_result(session.run({"deploy", "bulk", "none.csv"}), "",
                "Error: failed to read CSV file: none.csv\n\nCaused by:\n    No such file or "
                "directory\n",
                1);
  EXPECT_TRUE(session.tenant.requests().empty());
}

// A file name that is not valid UTF-8 is shown with U+FFFD in place of its invalid bytes.
TEST(DeployBulk, ShowsAFileNameThatIsNotUtf8InItsDisplayForm) {
  const std::string name =
      "b\xFF"
      "d.csv";
  const std::string shown =
      "b\xEF\xBF\xBD"
      "d.csv";
  DeployHome session;
  expect_result(session.run({"deploy", name}), "",
                "Error: failed to read CSV file: " + shown +
                    "\n\nCaused by:\n    No such file or directory\n",
                1);
  // The same name then goes through a header-only file and a successful deploy, and the spinner
  // messages show the replaced form as well.
  session.home.write_file(name, "id,version\n");
  expect_result(session.run({"deploy", name}), "",
                "Error: no deploy entries were found in " + shown + "\n", 1);
  session.home.write_file(name, "id,version\nA,1\n");
  session.reply_to_deploy("A", "1", {202, {}, "", {}});
  const auto result = session.run_on_terminal({"deploy", name});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(trace_of(result.err).messages,
            (std::vector<std::string>{"[dev] deploying 1 iflow(s) from " + shown,
                                      "[1/1] deploying A version 1"}));
}

}  // namespace
}  // namespace korvi
