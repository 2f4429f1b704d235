// The demo tenant: serves a generated tenant on 127.0.0.1 until it is interrupted, for
// scripts/demo, its end-to-end test and bench/run.

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>

#include "demo_catalogue.hpp"
#include "demo_routes.hpp"
#include "loopback/test_tenant.hpp"

namespace {

using korvi::demo::DemoCredentials;
using korvi::demo::DemoOptions;

// A random secret of 32 hex digits.
std::string random_secret() {
  std::random_device device;
  return fmt::format("{:08x}{:08x}{:08x}{:08x}", device(), device(), device(), device());
}

// The service key of the demo tenant, in the shape of the service's credentials files.
std::string service_key(const std::string& url, const DemoCredentials& credentials) {
  return fmt::format(
      "{{\n  \"oauth\": {{\n    \"createdate\": \"2024-05-01T10:00:00.000Z\",\n"
      "    \"clientid\": \"{}\",\n    \"clientsecret\": \"{}\",\n"
      "    \"tokenurl\": \"{}{}\",\n    \"url\": \"{}\"\n  }}\n}}\n",
      credentials.client_id, credentials.client_secret, url, korvi::demo::DemoRoutes::token_path,
      url);
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Blocks the stop signals in every thread to come, so that only the wait below takes them.
sigset_t block_stop_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions options;
  std::string key_file;
  std::size_t archive_kib = options.archive_size / 1024;
  CLI::App app("Serves a generated tenant on 127.0.0.1 until it is interrupted; prints its URL.");
  app.add_option("--packages", options.packages, "Number of packages")->capture_default_str();
  app.add_option("--flows", options.flows, "Integration flows per package")->capture_default_str();
  app.add_option("--archive-size", archive_kib, "Size of each flow archive in KiB, roughly")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  app.add_option("--logs", options.logs, "Message processing log entries")->capture_default_str();
  app.add_option("--key-file", key_file, "Writes the tenant's service key (credentials) here");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help asked for ends with status 0; a refused command line with 2, as korvi's does.
    return app.exit(error) == 0 ? 0 : 2;
  }
  options.archive_size = archive_kib * 1024;

  const sigset_t stop_signals = block_stop_signals();
  const korvi::demo::DemoCatalogue catalogue = korvi::demo::make_demo_catalogue(options, now_ms());
  korvi::test::TestTenant tenant;
  const DemoCredentials credentials{"demo-client", random_secret(), random_secret(),
                                    random_secret()};
  auto routes = std::make_shared<korvi::demo::DemoRoutes>(catalogue, tenant.url(), credentials);
  tenant.handle([routes](const korvi::test::RecordedRequest& request) {
    return std::optional(routes->answer(request));
  });
  if (!key_file.empty()) {
    std::ofstream key(key_file, std::ios::trunc);
    key << service_key(tenant.url(), credentials);
    if (!key.flush()) {
      std::cerr << "demo-tenant: cannot write " << key_file << "\n";
      return 1;
    }
  }
  const auto& archive = catalogue.archives.front();
  std::cout << tenant.url() << std::endl;
  std::cerr << fmt::format(
      "demo tenant at {}: {} packages of {} flows, archives of {} KiB (flow documents of {} KiB), "
      "{} log entries\n",
      tenant.url(), options.packages, options.flows, archive.zip.size() / 1024,
      archive.document_size / 1024, options.logs);
  int signal = 0;
  sigwait(&stop_signals, &signal);
  return 0;
}
