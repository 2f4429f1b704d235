#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace korvi::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One reply of the test tenant.
struct CannedReply {
  int status = 200;
  HeaderList headers;  // sent in this order; Content-Length is added
  std::string body;
  // When set, the reply announces the whole body but sends only this many bytes of it and then
  // closes the connection.
  std::optional<std::size_t> break_after;
  // When set, the Content-Length announced in place of the body's size; the body is sent as it
  // is and the connection then closed.
  std::optional<std::size_t> announced_length = std::nullopt;
  // When set, the body is sent chunked, in chunks of this size, without a Content-Length.
  std::optional<std::size_t> chunk_size = std::nullopt;
};

// One request as it reached the test tenant.
struct RecordedRequest {
  std::string method;
  std::string target;  // the raw request target of the request line
  HeaderList headers;  // in the order they were sent
  std::string body;
  std::size_t connection = 0;  // which accepted connection carried it, counted from 0
  // When the request arrived and when its reply began to be sent, as positions in the tenant's
  // one sequence of events (arrivals and replies, counted from 0); no reply while none was sent.
  std::size_t arrived_at = 0;
  std::optional<std::size_t> replied_at;

  // The value of the first header with this name (ASCII case-insensitive).
  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
};

// True when every one of `requests` arrived before the first reply to any of them was sent.
[[nodiscard]] bool all_arrived_before_any_reply(const std::vector<RecordedRequest>& requests);

// A request as the tenant keys its replies: the method and the raw request target.
using RequestKey = std::pair<std::string, std::string>;

// Computes the reply to a request that no canned reply matches; nothing leaves it to the 404.
using ReplyHandler = std::function<std::optional<CannedReply>(const RecordedRequest&)>;

// A loopback HTTP/1.1 server on 127.0.0.1 with a port of its own, serving canned replies keyed by
// method and raw target and recording every request. Unknown requests get 404 with a body that
// names them. Stops and joins its threads when destroyed.
class TestTenant {
 public:
  TestTenant();
  ~TestTenant();
  TestTenant(const TestTenant&) = delete;
  TestTenant& operator=(const TestTenant&) = delete;

  [[nodiscard]] std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:{port}"
  [[nodiscard]] std::string url() const;

  // Queues a reply for `method` and `target`. Queued replies are served in the order they were
  // added; a request that finds none queued gets the last one served for its key again.
  void reply(const std::string& method, const std::string& target, CannedReply reply);
  // Answers the requests that no canned reply matches with `handler`, which the connection threads
  // may call at the same time.
  void handle(ReplyHandler handler);
  // Reads the next request of `method` and `target` and then closes its connection without
  // sending a byte of reply, as a tenant does that takes a request and loses the connection; the
  // requests of that key after it are answered as usual.
  void close_unanswered(const std::string& method, const std::string& target);
  [[nodiscard]] std::vector<RecordedRequest> requests() const;

  // Holds back the replies to the requests of these keys until each of them has arrived, or
  // until `timeout` has passed since the first of them arrived; then answers them as usual. Only
  // the first request of each key is held, and nothing is held once they have been answered.
  void hold_replies_until_all_arrive(std::set<RequestKey> keys, std::chrono::milliseconds timeout);

 private:
  // The replies held back until all awaited requests have arrived.
  struct Hold {
    std::set<RequestKey> awaited;
    std::chrono::milliseconds timeout;
    std::set<RequestKey> arrived;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    bool released = false;
  };

  // Records the request with its arrival; gives its position in requests_.
  [[nodiscard]] std::size_t record_arrival(const RecordedRequest& request);
  // Waits while the hold keeps this request's reply back.
  void wait_while_held(const RecordedRequest& request);
  void record_reply(std::size_t index);
  // True when this request is to go unanswered, which uses up its turn.
  [[nodiscard]] bool take_unanswered(const RecordedRequest& request);

  void accept_loop();
  void serve_connection(int fd, std::size_t connection);
  [[nodiscard]] CannedReply next_reply(const RecordedRequest& request);

  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  // The replies of one method and target: those not served yet, and the last one served.
  struct ReplyQueue {
    std::deque<CannedReply> queued;
    std::optional<CannedReply> last_served;
  };

  std::map<std::pair<std::string, std::string>, ReplyQueue> replies_;
  std::shared_ptr<const ReplyHandler> handler_;
  std::multiset<RequestKey> unanswered_;
  std::vector<RecordedRequest> requests_;
  std::size_t events_ = 0;
  std::optional<Hold> hold_;
  std::condition_variable hold_changed_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace korvi::test
