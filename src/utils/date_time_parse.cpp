#include "utils/date_time_parse.hpp"

#include "utils/civil_time.hpp"

namespace korvi {
namespace {

// Reads a date-time text from the front.
class Reader {
 public:
  explicit Reader(std::string_view text) noexcept : rest_(text) {}

  [[nodiscard]] bool at_end() const noexcept { return rest_.empty(); }

  // Takes the next character when it is one of `choices`.
  bool take_one_of(std::string_view choices) noexcept {
    if (rest_.empty() || choices.find(rest_.front()) == std::string_view::npos) return false;
    last_taken_ = rest_.front();
    rest_.remove_prefix(1);
    return true;
  }

  [[nodiscard]] char last_taken() const noexcept { return last_taken_; }

  // Takes exactly `count` ASCII digits as a number, when they are there, and checks that it lies
  // in `minimum`..`maximum`.
  std::optional<unsigned> take_number(std::size_t count, unsigned minimum,
                                      unsigned maximum) noexcept {
    if (rest_.size() < count) return std::nullopt;
    unsigned value = 0;
    for (std::size_t index = 0; index < count; ++index) {
      if (!is_digit(rest_[index])) return std::nullopt;
      value = value * 10 + static_cast<unsigned>(rest_[index] - '0');
    }
    if (value < minimum || value > maximum) return std::nullopt;
    rest_.remove_prefix(count);
    return value;
  }

  // Takes a fraction of a second, a dot and one or more digits, as whole milliseconds; 0 when
  // no dot follows, nothing when a dot follows without digits.
  std::optional<unsigned> take_milliseconds() noexcept {
    if (!take_one_of(".")) return 0;
    unsigned milliseconds = 0;
    std::size_t digits = 0;
    for (; digits < rest_.size() && is_digit(rest_[digits]); ++digits) {
      if (digits < 3) milliseconds = milliseconds * 10 + static_cast<unsigned>(rest_[digits] - '0');
    }
    if (digits == 0) return std::nullopt;
    for (std::size_t missing = digits; missing < 3; ++missing) milliseconds *= 10;
    rest_.remove_prefix(digits);
    return milliseconds;
  }

 private:
  static bool is_digit(char character) noexcept { return character >= '0' && character <= '9'; }

  std::string_view rest_;
  char last_taken_ = '\0';
};

// Reads "YYYY-MM-DD", a separator out of `separators`, "HH:MM:SS" and an optional fraction, as
// milliseconds since the epoch in UTC.
std::optional<std::int64_t> read_date_time(Reader& reader, std::string_view separators) noexcept {
  const auto year = reader.take_number(4, 0, 9999);
  if (!year || !reader.take_one_of("-")) return std::nullopt;
  const auto month = reader.take_number(2, 1, 12);
  if (!month || !reader.take_one_of("-")) return std::nullopt;
  const auto day = reader.take_number(2, 1, days_in_month(*year, *month));
  if (!day || !reader.take_one_of(separators)) return std::nullopt;
  const auto hour = reader.take_number(2, 0, 23);
  if (!hour || !reader.take_one_of(":")) return std::nullopt;
  const auto minute = reader.take_number(2, 0, 59);
  if (!minute || !reader.take_one_of(":")) return std::nullopt;
  const auto second = reader.take_number(2, 0, 60);  // 60 is a leap second
  if (!second) return std::nullopt;
  const auto milliseconds = reader.take_milliseconds();
  if (!milliseconds) return std::nullopt;
  const std::int64_t seconds_of_day = *hour * 3600 + *minute * 60 + *second;
  return (days_from_civil(*year, *month, *day) * 86'400 + seconds_of_day) * 1000 + *milliseconds;
}

// Reads a zone, "Z" or a numeric offset "+HH:MM" or "-HH:MM", as milliseconds east of UTC.
std::optional<std::int64_t> read_zone_offset(Reader& reader) noexcept {
  if (reader.take_one_of("Zz")) return 0;
  if (!reader.take_one_of("+-")) return std::nullopt;
  const bool west = reader.last_taken() == '-';
  const auto hours = reader.take_number(2, 0, 23);
  if (!hours || !reader.take_one_of(":")) return std::nullopt;
  const auto minutes = reader.take_number(2, 0, 59);
  if (!minutes) return std::nullopt;
  const std::int64_t offset = (*hours * 60 + *minutes) * 60'000;
  return west ? -offset : offset;
}

}  // namespace

std::optional<std::int64_t> parse_rfc3339_ms(std::string_view text) noexcept {
  Reader reader(text);
  const auto local = read_date_time(reader, "Tt");
  if (!local) return std::nullopt;
  const auto offset = read_zone_offset(reader);
  if (!offset || !reader.at_end()) return std::nullopt;
  return *local - *offset;
}

std::optional<std::int64_t> parse_plain_date_time_ms(std::string_view text) noexcept {
  Reader reader(text);
  const auto instant = read_date_time(reader, "T");
  if (!instant || !reader.at_end()) return std::nullopt;
  return instant;
}

}  // namespace korvi
