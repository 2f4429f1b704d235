/*
 * End-to-end checks of "list service-endpoints", which asks for endpoints with their entry points
 * expanded and reads the tenant's Atom XML reply. The two helpers build replies in the shape the
 * service sends. endpoints_feed wraps entries in a feed, and endpoint_entry builds one entry whose
 * inline EntryPoints feed comes before its properties. The tests cover the table with one row per
 * endpoint, the message for a feed without endpoints, and failures that leave standard output
 * empty. They also check when the spinner is erased.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/spinner_trace.hpp"
#include "e2e/tenant_fixture.hpp"

namespace korvi {
namespace {

using test::CannedReply;
using test::HeaderList;
using test::TenantHome;

// The command is expected to request this target. Its $expand asks the service to nest each
// endpoint's entry points inside its entry.
constexpr const char* endpoints_target = "/api/v1/ServiceEndpoints?$expand=EntryPoints";

const HeaderList atom_type = {{"Content-Type", "application/atom+xml;type=feed;charset=utf-8"}};

// A reply as the service sends it: an Atom feed whose entries carry their entry points as an
// inline feed before their own properties.
std::string endpoints_feed(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<feed xml:base=\"https://tenant/api/v1/\" xmlns=\"http://www.w3.org/2005/Atom\""
         " xmlns:m=\"http://schemas.microsoft.com/ado/2007/08/dataservices/metadata\""
         " xmlns:d=\"http://schemas.microsoft.com/ado/2007/08/dataservices\">\n"
         "<id>https://tenant/api/v1/ServiceEndpoints</id><title type=\"text\">ServiceEndpoints"
         "</title><updated>2024-05-01T10:00:00Z</updated>\n" +
         entries + "</feed>\n";
}

// An empty url gives an inline feed with no entry, so the endpoint has no entry point. Otherwise
// its one entry point carries the name, the url as given, and type PROD. All arguments are
// inserted without XML escaping.
std::string endpoint_entry(const std::string& name, const std::string& version,
                           const std::string& protocol, const std::string& url) {
  const std::string entry_points =
      url.empty() ? "<m:inline><feed><id>x</id></feed></m:inline>"
                  : "<m:inline><feed><id>x</id><entry><id>p</id><content type=\"application/xml\">"
                    "<m:properties><d:Name>" +
                        name + "</d:Name><d:Url>" + url +
                        "</d:Url><d:Type>PROD</d:Type><d:AdditionalInformation m:null=\"true\"/>"
                        "</m:properties></content></entry></feed></m:inline>";
  return "<entry><id>ServiceEndpoints('" + name + "')</id><title type=\"text\">" + name +
         "</title><link href=\"ServiceEndpoints('" + name +
         "')/EntryPoints\" rel=\"http://schemas.microsoft.com/ado/2007/08/dataservices/related/"
         "EntryPoints\" type=\"application/atom+xml;type=feed\" title=\"EntryPoints\">" +
         entry_points + "</link><content type=\"application/xml\"><m:properties><d:Name>" + name +
         "</d:Name><d:Id>" + name + "$endpointAddress=a</d:Id><d:Title>" + name +
         "</d:Title><d:Version>" + version +
         "</d:Version><d:Summary/><d:LastUpdated>2024-04-30T08:00:00</d:LastUpdated><d:Protocol>" +
         protocol + "</d:Protocol></m:properties></content></entry>\n";
}

TEST(ListServiceEndpoints, PrintsTheCountLineAndOneRowPerEndpoint) {
  TenantHome session;
  session.tenant.reply(
      "GET", endpoints_target,
      {200,
       atom_type,
       endpoints_feed(endpoint_entry("Orders", "1.0.5", "SOAP", " https://t/cxf/orders\n") +
                      endpoint_entry("Billing", "2", "REST", "https://t/http/bill") +
                      endpoint_entry("Stock", "1.0.0", "AS2", "")),
       {}});
  const auto result = session.run({"list", "service-endpoints"});
  test::expect_result(
      result,
      "[dev] 3 service endpoint(s) found.\n"
      "╭────────────┬─────────┬──────────┬──────────────────────╮\n"
      "│ \x1b[92mIflow Name\x1b[39m │ \x1b[92mVersion\x1b[39m │ \x1b[92mProtocol\x1b[39m │ "
      "\x1b[92mUrl\x1b[39m                  │\n"
      "├────────────┼─────────┼──────────┼──────────────────────┤\n"
      "│ Orders     │ 1.0.5   │ SOAP     │ https://t/cxf/orders │\n"
      "│ Billing    │ 2       │ REST     │ https://t/http/bill  │\n"
      "│ Stock      │ 1.0.0   │ AS2      │                      │\n"
      "╰────────────┴─────────┴──────────┴──────────────────────╯\n",
      "", 0);
  // One GET reached the tenant, asking for application/xml.
  session.expect_one_get(endpoints_target, "application/xml");
}

// The first body is an empty feed. The second holds one entry of bare properties, without the
// entry's id, link or inline entry points. Neither counts as an endpoint, and both print the
// message with status 0.
TEST(ListServiceEndpoints, SaysSoWhenNoEntryIsAnEndpoint) {
  const std::vector<std::string> bodies = {
      endpoints_feed(""),
      endpoints_feed("<entry><content><m:properties><d:Name>A</d:Name><d:Url>u</d:Url>"
                     "</m:properties></content></entry>"),
  };
  for (const std::string& body : bodies) {
    TenantHome session;
    session.tenant.reply("GET", endpoints_target, {200, atom_type, body, {}});
    test::expect_result(session.run({"list", "service-endpoints"}), "No service endpoints found.\n",
                        "", 0);
  }
}

// A refusal does not put the Atom body into the message. A DOCTYPE is refused outright, and a JSON
// body fails at its first byte. "m:" is unbound because this feed declares no namespaces. A
// truncated body is reported as a read failure rather than a parse failure, with feed.size() - 100
// bytes missing.
TEST(ListServiceEndpoints, FailsWithNothingOnStandardOutput) {
  const std::string feed = endpoints_feed(endpoint_entry("Orders", "1", "SOAP", "u"));
  const std::vector<test::FailureCase> cases = {
      {{404, atom_type, feed, {}},
       "Error: service endpoints request failed with status: 404 Not Found\n"},
      {{500, {}, "", {}},
       "Error: service endpoints request failed with status: 500 Internal Server Error\n"},
      {{200, atom_type, "<!DOCTYPE feed [<!ENTITY x \"y\">]>" + feed, {}},
       "Error: failed to parse service endpoints XML\n\nCaused by:\n"
       "    document type declarations are not allowed at line 1 column 16\n"},
      {{200, atom_type, "{\"d\":{\"results\":[]}}", {}},
       "Error: failed to parse service endpoints XML\n\nCaused by:\n"
       "    not well-formed (invalid token) at line 1 column 1\n"},
      {{200, atom_type, "<feed><m:entry/></feed>", {}},
       "Error: failed to parse service endpoints XML\n\nCaused by:\n"
       "    unbound prefix at line 1 column 7\n"},
      {{200, atom_type, feed, 100},
       "Error: failed to read service endpoints body\n\nCaused by:\n"
       "    transfer closed with " +
           std::to_string(feed.size() - 100) + " bytes remaining to read\n"},
  };
  for (const auto& [reply, err] : cases) {
    TenantHome session;
    session.tenant.reply("GET", endpoints_target, reply);
    test::expect_result(session.run({"list", "service-endpoints"}), "", err, 1);
  }
}

// Unlike the packages list, a 404 here leaves the finished spinner drawn above the error. The
// second reply registered for the target answers the second run, which clears the spinner, so
// nothing follows the last erase.
TEST(ListServiceEndpoints, LeavesTheSpinnerDrawnAboveARefusalAndClearsItBeforeTheResult) {
  TenantHome session;
  session.tenant.reply("GET", endpoints_target, {404, atom_type, endpoints_feed(""), {}});
  const test::SpinnerTrace refused =
      test::trace_of(session.run_on_terminal({"list", "service-endpoints"}).err);
  EXPECT_EQ(refused.messages, std::vector<std::string>{"Fetching service endpoints..."});
  EXPECT_EQ(refused.after_last_erase,
            test::finished_spinner("Fetching service endpoints...") +
                "Error: service endpoints request failed with status: 404 Not Found\n");

  session.tenant.reply("GET", endpoints_target, {200, atom_type, endpoints_feed(""), {}});
  const auto listed = session.run_on_terminal({"list", "service-endpoints"});
  EXPECT_EQ(listed.out, "No service endpoints found.\n");
  EXPECT_EQ(test::trace_of(listed.err).after_last_erase, "");
}

}  // namespace
}  // namespace korvi
