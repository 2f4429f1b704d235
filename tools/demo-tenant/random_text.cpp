/*
 * Turns one 64-bit state into business words and tokens of upper-case letters and digits. Every
 * word, token and below call advances that state, so the output depends on both the seed and the
 * order of calls.
 */
#include "random_text.hpp"

#include <array>

namespace korvi::demo {
namespace {

constexpr std::array<std::string_view, 48> words = {
    "Order",    "Invoice",  "Customer", "Product", "Payment",  "Shipment",  "Supplier", "Employee",
    "Material", "Delivery", "Contract", "Account", "Partner",  "Address",   "Price",    "Quantity",
    "Currency", "Status",   "Region",   "Country", "Plant",    "Warehouse", "Batch",    "Serial",
    "Ledger",   "Cost",     "Center",   "Tax",     "Discount", "Freight",   "Carrier",  "Route",
    "Tenant",   "Channel",  "Queue",    "Topic",   "Header",   "Payload",   "Mapping",  "Schema",
    "Request",  "Reply",    "Error",    "Retry",   "Archive",  "Journal",   "Balance",  "Period"};

constexpr std::string_view token_characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

}  // namespace

std::uint64_t RandomText::next() {
  // Adding an odd constant, wrapping modulo 2^64, steps the state through every 64-bit value
  // before repeating; the shifts and multiplies then scramble it.
  std::uint64_t value = (state_ += 0x9E3779B97F4A7C15u);
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
  return value ^ (value >> 31);
}

std::string_view RandomText::word() { return words[below(words.size())]; }

std::string RandomText::token(std::size_t length) {
  std::string text(length, ' ');
  // One draw per character, so a length of 0 returns an empty string and leaves the state
  // untouched.
  for (char& character : text) character = token_characters[below(token_characters.size())];
  return text;
}

}  // namespace korvi::demo
