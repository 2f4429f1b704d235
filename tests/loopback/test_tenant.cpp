#include "loopback/test_tenant.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace korvi::test {
namespace {

// Bounds how long a thread blocked on a socket takes to see stopping_, and so how long the
// destructor's joins can wait.
constexpr int poll_interval_ms = 50;

// The four-iterator std::equal returns false when the lengths differ, so a prefix never matches.
bool equals_ignoring_case(std::string_view left, std::string_view right) {
  return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

// Reads more bytes into `buffer`; false when the peer closed or the tenant is stopping.
bool read_more(int fd, std::string& buffer, const std::atomic<bool>& stopping) {
  // Loops only on poll timeouts; after one successful recv it returns, so the caller can look for
  // its terminator again.
  while (!stopping) {
    pollfd descriptor{fd, POLLIN, 0};
    const int ready = poll(&descriptor, 1, poll_interval_ms);
    if (ready == 0) continue;
    if (ready < 0) return false;
    std::array<char, 65536> chunk{};
    const ssize_t count = recv(fd, chunk.data(), chunk.size(), 0);
    // Zero means the peer closed or half-closed its side; negative means an error. Either ends the
    // connection.
    if (count <= 0) return false;
    buffer.append(chunk.data(), static_cast<std::size_t>(count));
    return true;
  }
  return false;
}

// MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE in the test process; on any
// send failure the rest is dropped.
void send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t count = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (count <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(count));
  }
}

// Trims only spaces and tabs; an all-blank value gives an empty string.
std::string trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Parses the request line and headers of `head` (without the final blank line).
RecordedRequest parse_head(std::string_view head) {
  RecordedRequest request;
  std::size_t line_end = head.find("\r\n");
  const std::string_view request_line = head.substr(0, line_end);
  // Splitting at the first and the last blank keeps any blanks inside the target: "GET /a b
  // HTTP/1.1" gives the target "/a b".
  const auto first_blank = request_line.find(' ');
  const auto last_blank = request_line.rfind(' ');
  request.method = std::string(request_line.substr(0, first_blank));
  request.target = std::string(request_line.substr(first_blank + 1, last_blank - first_blank - 1));
  // Each pass starts just after the previous CRLF; the last line has no CRLF, so its line_end is
  // npos, it runs to the end, and the loop stops.
  while (line_end != std::string_view::npos) {
    const std::size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    const std::string_view line = head.substr(start, line_end - start);
    const auto colon = line.find(':');
    // Lines without a colon are skipped; header names are kept as sent, and only their values are
    // trimmed.
    if (colon == std::string_view::npos) continue;
    request.headers.emplace_back(std::string(line.substr(0, colon)),
                                 trim_blanks(line.substr(colon + 1)));
  }
  return request;
}

// The reason phrase is always "Canned". chunk_size wins over everything else, so announced_length
// is ignored for chunked replies. Otherwise the announced length is announced_length if set, or
// else the full body size, which break_after replies also announce.
std::string reply_head(const CannedReply& reply) {
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Canned\r\n";
  for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
  if (reply.chunk_size) return head + "Transfer-Encoding: chunked\r\n\r\n";
  head += "Content-Length: " + std::to_string(reply.announced_length.value_or(reply.body.size())) +
          "\r\n\r\n";
  return head;
}

// Sends `body` in chunks of `chunk_size` bytes, then the last, empty chunk.
void send_chunked(int fd, std::string_view body, std::size_t chunk_size) {
  // The chunk size goes out in lower-case hex: a 26-byte chunk is announced as "1a". A 10-byte
  // body with chunk_size 4 is sent as chunks of 4, 4 and 2, then the terminating chunk.
  for (std::size_t at = 0; at < body.size(); at += chunk_size) {
    const std::string_view chunk = body.substr(at, chunk_size);
    std::array<char, 32> size{};
    const auto end = std::to_chars(size.begin(), size.end(), chunk.size(), 16).ptr;
    send_all(fd, std::string(size.begin(), end) + "\r\n");
    send_all(fd, chunk);
    send_all(fd, "\r\n");
  }
  send_all(fd, "0\r\n\r\n");
}

// The reply to a request whose Content-Length cannot be read; the connection is closed after it.
const CannedReply bad_length_reply{400, {}, "the Content-Length is not a number", {}};

// The body length the request announces (0 when it announces none); nullopt when its
// Content-Length is not a decimal number that fits.
std::optional<std::size_t> content_length(const RecordedRequest& request) {
  // A missing header counts as "0", but a present empty header fails through text.empty().
  // from_chars on an unsigned type refuses "-1", leaves end short on "12abc", and reports
  // out-of-range for values past size_t.
  const std::string text = request.header("Content-Length").value_or("0");
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return length;
}

}  // namespace

// Scans linearly, so the first of repeated headers wins.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equals_ignoring_case(key, name)) return value;
  }
  return std::nullopt;
}

// Arrivals and replies share one counter, so comparing positions orders them. With arrivals 0 and
// 1 and replies 2 and 3, 1 < 2 gives true. With arrival 0, reply 1 and arrival 2, 2 < 1 gives
// false. An empty or unanswered list gives true.
bool all_arrived_before_any_reply(const std::vector<RecordedRequest>& requests) {
  std::size_t last_arrival = 0;
  std::optional<std::size_t> first_reply;
  for (const RecordedRequest& request : requests) {
    last_arrival = std::max(last_arrival, request.arrived_at);
    if (request.replied_at && (!first_reply || *request.replied_at < *first_reply)) {
      first_reply = request.replied_at;
    }
  }
  return !first_reply || last_arrival < *first_reply;
}

// Port 0 lets the kernel choose a free port, which getsockname reads back. The accept thread
// starts only after port_ is set.
TestTenant::TestTenant() {
  listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listen_fd_, 64) != 0 ||
      getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the test tenant cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

// stopping_ is set under mutex_ so a thread in wait_while_held cannot miss the notification
// between checking its predicate and sleeping. The acceptor is joined first so connections_ stops
// growing before it is walked.
TestTenant::~TestTenant() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    hold_changed_.notify_all();
  }
  acceptor_.join();
  close(listen_fd_);
  for (auto& connection : connections_) connection.join();
}

std::string TestTenant::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

// operator[] creates the key's queue on first use. From then on the key is always served from
// replies_, and the handler is never asked for it.
void TestTenant::reply(const std::string& method, const std::string& target, CannedReply reply) {
  const std::lock_guard lock(mutex_);
  replies_[{method, target}].queued.push_back(std::move(reply));
}

// Kept behind a shared pointer to const so next_reply can copy it under the lock and call it
// outside. A later handle() then cannot destroy a handler that is still running.
void TestTenant::handle(ReplyHandler handler) {
  const std::lock_guard lock(mutex_);
  handler_ = std::make_shared<const ReplyHandler>(std::move(handler));
}

// A multiset, so marking a key twice leaves its next two requests unanswered.
void TestTenant::close_unanswered(const std::string& method, const std::string& target) {
  const std::lock_guard lock(mutex_);
  unanswered_.insert({method, target});
}

// Returns a copy taken under the lock, so callers can read it while connections keep adding to it.
std::vector<RecordedRequest> TestTenant::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

void TestTenant::accept_loop() {
  while (!stopping_) {
    pollfd descriptor{listen_fd_, POLLIN, 0};
    // Timeouts and poll errors both just go back to checking stopping_.
    if (poll(&descriptor, 1, poll_interval_ms) <= 0) continue;
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // A reply goes out as head and body; without this the last segment of the body can wait for
    // the client's delayed acknowledgement.
    const int no_delay = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &no_delay, sizeof no_delay);
    const std::lock_guard lock(mutex_);
    // The index is taken under mutex_ from the number of threads already started, so connections
    // are numbered 0, 1, 2 in accept order. Each thread closes its own socket.
    connections_.emplace_back([this, fd, connection = connections_.size()] {
      serve_connection(fd, connection);
      close(fd);
    });
  }
}

// Replaces any earlier hold and starts it fresh, with nothing arrived, no deadline and not
// released.
void TestTenant::hold_replies_until_all_arrive(std::set<RequestKey> keys,
                                               std::chrono::milliseconds timeout) {
  const std::lock_guard lock(mutex_);
  hold_ = Hold{std::move(keys), timeout, {}, {}, false};
}

// events_ is the single counter shared with record_reply; the returned index stays valid because
// requests_ only grows.
std::size_t TestTenant::record_arrival(const RecordedRequest& request) {
  const std::lock_guard lock(mutex_);
  requests_.push_back(request);
  requests_.back().arrived_at = events_++;
  return requests_.size() - 1;
}

void TestTenant::wait_while_held(const RecordedRequest& request) {
  std::unique_lock lock(mutex_);
  const RequestKey key{request.method, request.target};
  // Only the first request of an awaited key waits; later ones, other keys, and everything after
  // release pass straight through.
  if (!hold_ || hold_->released || !hold_->awaited.contains(key) || hold_->arrived.contains(key)) {
    return;
  }
  hold_->arrived.insert(key);
  // The deadline starts at the first awaited arrival and is shared by all later waiters.
  if (!hold_->deadline) hold_->deadline = std::chrono::steady_clock::now() + hold_->timeout;
  // For keys {A, B}: A arrives and sleeps; B arrives, finds arrived equal to awaited, and passes
  // at once. If B never comes, A wakes at the deadline instead.
  hold_changed_.wait_until(lock, *hold_->deadline, [&] {
    return hold_->released || hold_->arrived == hold_->awaited || stopping_;
  });
  // Release is set however the wait ended, and the notify wakes the other waiters so they see it.
  hold_->released = true;
  hold_changed_.notify_all();
}

void TestTenant::record_reply(std::size_t index) {
  const std::lock_guard lock(mutex_);
  requests_[index].replied_at = events_++;
}

// Erasing through the iterator removes only one entry of a repeated key, so each mark covers one
// request.
bool TestTenant::take_unanswered(const RecordedRequest& request) {
  const std::lock_guard lock(mutex_);
  const auto found = unanswered_.find({request.method, request.target});
  if (found == unanswered_.end()) return false;
  unanswered_.erase(found);
  return true;
}

CannedReply TestTenant::next_reply(const RecordedRequest& request) {
  std::shared_ptr<const ReplyHandler> handler;
  {
    const std::lock_guard lock(mutex_);
    const auto found = replies_.find({request.method, request.target});
    if (found != replies_.end()) {
      auto& queue = found->second;
      // An empty queue leaves last_served as it was, so the last reply is repeated; reply() always
      // queues one, so a key in replies_ has one to return.
      if (!queue.queued.empty()) {
        queue.last_served = std::move(queue.queued.front());
        queue.queued.pop_front();
      }
      return *queue.last_served;
    }
    handler = handler_;
  }
  // The handler runs outside the lock, so it may take its time or call the tenant's own methods
  // without deadlocking.
  if (handler) {
    if (std::optional<CannedReply> reply = (*handler)(request)) return std::move(*reply);
  }
  return CannedReply{404, {}, "no canned reply for " + request.method + " " + request.target, {}};
}

void TestTenant::serve_connection(int fd, std::size_t connection) {
  std::string buffer;
  while (true) {
    std::size_t head_end;
    // The buffer may already hold later pipelined requests, so it is searched before reading more.
    while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
      if (!read_more(fd, buffer, stopping_)) return;
    }
    RecordedRequest request = parse_head(std::string_view(buffer).substr(0, head_end));
    request.connection = connection;
    buffer.erase(0, head_end + 4);
    const auto body_length = content_length(request);
    if (!body_length) {
      send_all(fd, reply_head(bad_length_reply) + bad_length_reply.body);
      return;
    }
    if (equals_ignoring_case(request.header("Expect").value_or(""), "100-continue")) {
      send_all(fd, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    while (buffer.size() < *body_length) {
      if (!read_more(fd, buffer, stopping_)) return;
    }
    request.body = buffer.substr(0, *body_length);
    buffer.erase(0, *body_length);

    // The arrival is recorded before the unanswered check, so dropped requests still appear in
    // requests().
    const std::size_t index = record_arrival(request);
    if (take_unanswered(request)) return;
    wait_while_held(request);
    const CannedReply reply = next_reply(request);
    // replied_at is taken before the head is sent, which is what all_arrived_before_any_reply
    // compares against.
    record_reply(index);
    send_all(fd, reply_head(reply));
    // The head announces the full body, but only break_after bytes follow before the connection
    // closes.
    if (reply.break_after) {
      send_all(fd, std::string_view(reply.body).substr(0, *reply.break_after));
      return;
    }
    if (reply.chunk_size) {
      send_chunked(fd, reply.body, *reply.chunk_size);
      // Chunked replies end themselves, so the connection stays open for the next request.
      continue;
    }
    send_all(fd, reply.body);
    // With a Content-Length that does not match the body, later bytes cannot be framed, so the
    // connection is closed.
    if (reply.announced_length) return;
  }
}

}  // namespace korvi::test
