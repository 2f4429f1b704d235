// The least work that a command of korvi could do over the same requests: one kept-alive libcurl
// handle fetches them in the given order, each body into a buffer sized by its Content-Length; the
// flow document of each archive is inflated with zlib and every flow document and Atom reply is
// parsed with a bare expat parser that builds nothing. Nothing is printed. bench/run measures korvi
// against it. It keeps freed memory as korvi does.
//
// Usage: floor TOKEN REQUESTS, where each line of the file REQUESTS is "ACCEPT URL".

#include <curl/curl.h>
#include <expat.h>
#include <malloc.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view flow_folder = "src/main/resources/scenarioflows/integrationflow/";

// One reply's body, its buffer sized once by the announced length as korvi sizes its own.
struct Body {
  CURL* handle = nullptr;
  std::string bytes;
};

std::size_t collect(char* data, std::size_t size, std::size_t count, void* sink) {
  auto& body = *static_cast<Body*>(sink);
  if (body.bytes.empty()) {
    curl_off_t length = -1;
    curl_easy_getinfo(body.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > 0) body.bytes.reserve(static_cast<std::size_t>(length));
  }
  body.bytes.append(data, size * count);
  return size * count;
}

std::uint32_t read_u32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int index = 3; index >= 0; --index) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
  }
  return value;
}

std::uint16_t read_u16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

void parse_xml(std::string_view text) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
  XML_ParserFree(parser);
}

// Inflates the first flow document of the archive by its central directory into `text`, whose
// storage serves every archive, and parses it.
void parse_flow_document(std::string_view zip, std::string& text) {
  const std::size_t end = zip.rfind("PK\x05\x06");
  if (end == std::string_view::npos) return;
  std::size_t entry = read_u32(zip, end + 16);
  const std::uint16_t entries = read_u16(zip, end + 10);
  for (std::uint16_t index = 0; index < entries; ++index) {
    const std::uint16_t name_length = read_u16(zip, entry + 28);
    const std::string_view name = zip.substr(entry + 46, name_length);
    if (name.starts_with(flow_folder) && name.ends_with(".iflw")) {
      const std::size_t local = read_u32(zip, entry + 42);
      const std::size_t data = local + 30 + read_u16(zip, local + 26) + read_u16(zip, local + 28);
      text.resize(read_u32(zip, entry + 24));
      z_stream stream{};
      inflateInit2(&stream, -MAX_WBITS);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
      stream.avail_in = read_u32(zip, entry + 20);
      stream.next_out = reinterpret_cast<Bytef*>(text.data());
      stream.avail_out = static_cast<uInt>(text.size());
      inflate(&stream, Z_FINISH);
      inflateEnd(&stream);
      parse_xml(text);
      return;
    }
    entry += 46 + name_length + read_u16(zip, entry + 30) + read_u16(zip, entry + 32);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: floor TOKEN REQUESTS\n";
    return 2;
  }
  // The allocator settings of korvi's runtime, so that neither pays for fresh pages per reply.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  const std::string authorization = std::string("Authorization: Bearer ") + argv[1];
  std::ifstream requests(argv[2]);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* handle = curl_easy_init();
  Body body{handle, {}};
  std::string text;
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
  std::string accept;
  std::string url;
  while (requests >> accept >> url) {
    curl_slist* headers = curl_slist_append(nullptr, ("Accept: " + accept).c_str());
    headers = curl_slist_append(headers, authorization.c_str());
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    body.bytes.clear();
    const CURLcode result = curl_easy_perform(handle);
    curl_slist_free_all(headers);
    if (result != CURLE_OK) {
      std::cerr << "floor: " << url << ": " << curl_easy_strerror(result) << "\n";
      return 1;
    }
    if (accept == "application/zip") {
      parse_flow_document(body.bytes, text);
    } else if (accept == "application/xml") {
      parse_xml(body.bytes);
    }
  }
  curl_easy_cleanup(handle);
  curl_global_cleanup();
  return 0;
}
