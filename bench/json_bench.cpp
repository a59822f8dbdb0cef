// JSON reading and writing on a few MB of nested objects and arrays, beside
// RapidJSON's own parser and writer on the same document. The "vs_rapidjson" counter
// is our time per document divided by RapidJSON's for the same job in the same run.
#include "utility/json.hpp"
#include "utility/json_codec.hpp"

#include <benchmark/benchmark.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace Corvale {

// Measures parsing, file reading, token writing, joining and formatting of JSON against RapidJSON
// on one generated document. The data runs one way: bench_value makes the C++ maps, bench_tokens
// turns them into tokens, bench_text joins those, and bench_document parses the text. Each stage
// is built on first use and then kept, so every benchmark works on the same content. run_against
// times a job and its RapidJSON counterpart in turn and reports their ratio.
struct BenchItem {
  std::string name;
  int32_t count = 0;
  float weight = 0.0f;
  bool visible = false;
  Vector2D position;
  std::vector<int32_t> frames;
};

namespace json {
// Has only write, as the benchmarks stop at a parsed Document and never rebuild a BenchItem. It
// must stand before the first json::write of a BenchDocument, which needs it for the innermost
// values.
template <>
struct Codec<BenchItem> {
  static void write(Tokens& t, const BenchItem& v) {
    t.emplace_back("{");
    write_pair(t, "count", v.count);
    write_pair(t, "frames", v.frames);
    write_pair(t, "name", v.name);
    write_pair(t, "position", v.position);
    write_pair(t, "visible", v.visible);
    // Only the last pair passes true, so a field added after this one must take the flag over.
    write_pair(t, "weight", v.weight, true);
    t.emplace_back("}");
  }
};
}  // namespace json

namespace {

using BenchDocument = std::map<std::string, std::map<std::string, BenchItem>>;

// Makes 300 groups of 60 items, 18,000 in all, from the loop counters alone, so each run measures
// the same document.
const BenchDocument& bench_value() {
  static const BenchDocument value = [] {
    BenchDocument result;
    for (int group = 0; group < 300; ++group) {
      auto& items = result["group_" + std::to_string(group)];
      for (int i = 0; i < 60; ++i) {
        BenchItem item;
        // JSON must escape the quotes and the tab, so escape handling is part of the work
        // measured.
        item.name = "item \"" + std::to_string(group * 60 + i) + "\"\twith some text";
        item.count = group * 1000 + i;
        item.weight = static_cast<float>(i) * 0.37f + static_cast<float>(group);
        item.visible = (i % 3) == 0;
        item.position = {static_cast<float>(i) * 0.5f, -static_cast<float>(group) * 0.25f};
        // Array lengths cycle from 0 to 8: i = 5 gives 0, 7, 14, 21, 28, while i = 9 gives an
        // empty array.
        for (int f = 0; f < i % 9; ++f) item.frames.push_back(f * 7);
        items["entry_" + std::to_string(i)] = std::move(item);
      }
    }
    return result;
  }();
  return value;
}

const json::Tokens& bench_tokens() {
  static const json::Tokens tokens = [] {
    json::Tokens result;
    json::write(result, bench_value());
    return result;
  }();
  return tokens;
}

const std::string& bench_text() {
  static const std::string text = join_tokens(bench_tokens());
  return text;
}

const json::Document& bench_document() {
  static const json::Document document = json::parse(bench_text());
  return document;
}

// The process id in the name keeps runs at the same time from sharing a file. The temporary stream
// closes at the end of its statement, so the file is complete before the path is returned.
const std::string& bench_file() {
  static const std::string path = [] {
    const auto file = std::filesystem::temp_directory_path() /
                      ("corvale-json-bench-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file, std::ios::binary) << bench_text();
    return file.string();
  }();
  return path;
}

// Removes the file at program exit. It builds the path again, by the same formula as bench_file,
// because that function's static string is destroyed before this object, and calling it in a run
// that never needed the file would create one. The two formulas must stay equal. The error code
// lets a missing file pass without an exception.
struct RemoveBenchFile {
  ~RemoveBenchFile() {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::temp_directory_path() /
                                ("corvale-json-bench-" + std::to_string(::getpid()) + ".json"),
                            ignored);
  }
} remove_bench_file;

using Clock = std::chrono::steady_clock;

template <class F>
double seconds_of(F&& job) {
  const auto start = Clock::now();
  job();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void rapidjson_parse() {
  rapidjson::Document document;
  document.Parse(bench_text().c_str(), bench_text().size());
  benchmark::DoNotOptimize(document.IsObject());
}

// The baseline writes from the parsed document, while our write jobs start from the C++ maps or
// from ready tokens.
void rapidjson_write() {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  bench_document().Accept(writer);
  benchmark::DoNotOptimize(buffer.GetSize());
}

void rapidjson_pretty_write() {
  rapidjson::StringBuffer buffer;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
  writer.SetIndent('\t', 1);
  bench_document().Accept(writer);
  benchmark::DoNotOptimize(buffer.GetSize());
}

// Times our job; RapidJSON's job runs beside it in every iteration, outside the
// benchmark's own timing, so the ratio compares the two under the same conditions.
template <class Baseline, class F>
void run_against(benchmark::State& state, Baseline&& baseline, F&& job) {
  double mine = 0.0;
  double theirs = 0.0;
  for (auto _ : state) {
    // Our job is clocked here as well as by the benchmark, since the ratio needs both sides
    // measured by the same clock.
    mine += seconds_of(job);
    state.PauseTiming();
    theirs += seconds_of(baseline);
    state.ResumeTiming();
  }
  // Both sums cover the same number of iterations, so their quotient is also that of the averages:
  // 30 ms against 20 ms gives 1.5, and below 1 ours is faster.
  state.counters["vs_rapidjson"] = mine / theirs;
  state.counters["MB"] = static_cast<double>(bench_text().size()) / 1e6;
  // The rate counts bytes of the finished text even for jobs that stop at tokens, so the rates of
  // all jobs share one scale.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench_text().size()));
}

void BM_RapidJsonParse(benchmark::State& state) {
  for (auto _ : state) rapidjson_parse();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench_text().size()));
}

void BM_JsonParse(benchmark::State& state) {
  run_against(state, rapidjson_parse, [] {
    const json::Document document = json::parse(bench_text());
    benchmark::DoNotOptimize(document.IsObject());
  });
}

void BM_JsonRead(benchmark::State& state) {
  // Fetching the path first writes the file before timing starts. The baseline parses from memory,
  // so this ratio also carries the cost of reading the file.
  const std::string& path = bench_file();
  run_against(state, rapidjson_parse, [&] {
    const json::Document document = json::read(path);
    benchmark::DoNotOptimize(document.IsObject());
  });
}

void BM_RapidJsonWriter(benchmark::State& state) {
  for (auto _ : state) rapidjson_write();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench_text().size()));
}

// The persistent store's path: the value to tokens, then one line.
void BM_JsonWriteTokensAndJoin(benchmark::State& state) {
  run_against(state, rapidjson_write, [] {
    json::Tokens tokens;
    json::write(tokens, bench_value());
    const std::string text = join_tokens(tokens);
    benchmark::DoNotOptimize(text.size());
  });
}

// Leaves out the join, so comparing it with BM_JsonWriteTokensAndJoin shows how the time divides
// between the two steps.
void BM_JsonWriteTokens(benchmark::State& state) {
  run_against(state, rapidjson_write, [] {
    json::Tokens tokens;
    json::write(tokens, bench_value());
    benchmark::DoNotOptimize(tokens.size());
  });
}

void BM_JoinTokens(benchmark::State& state) {
  // Taking the tokens before the loop keeps their construction out of the timing, leaving the join
  // alone.
  const json::Tokens& tokens = bench_tokens();
  run_against(state, rapidjson_write, [&] {
    const std::string text = join_tokens(tokens);
    benchmark::DoNotOptimize(text.size());
  });
}

void BM_RapidJsonPrettyWriter(benchmark::State& state) {
  for (auto _ : state) rapidjson_pretty_write();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench_text().size()));
}

// The editor's save path: the value to tokens, then the indented text of the file.
void BM_JsonWriteTokensAndFormat(benchmark::State& state) {
  run_against(state, rapidjson_pretty_write, [] {
    json::Tokens tokens;
    json::write(tokens, bench_value());
    const std::string text = json::format_text(tokens);
    benchmark::DoNotOptimize(text.size());
  });
}

// The same layout as a list of lines.
void BM_JsonWriteTokensAndFormatLines(benchmark::State& state) {
  run_against(state, rapidjson_pretty_write, [] {
    json::Tokens tokens;
    json::write(tokens, bench_value());
    const std::vector<std::string> lines = json::format(tokens);
    benchmark::DoNotOptimize(lines.size());
  });
}

// Formats ready tokens, so unlike BM_JsonWriteTokensAndFormat it leaves out the cost of making
// them.
void BM_FormatText(benchmark::State& state) {
  const json::Tokens& tokens = bench_tokens();
  run_against(state, rapidjson_pretty_write, [&] {
    const std::string text = json::format_text(tokens);
    benchmark::DoNotOptimize(text.size());
  });
}

BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWriteTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinTokens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWriteTokensAndJoin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonPrettyWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWriteTokensAndFormat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWriteTokensAndFormatLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Corvale
