/*
 * Stores a run as text, one JSON object a line, and reads it back to be played again.
 * ReplayRecorder writes a start line and then a line for each stretch of equal input, extending
 * the last line in place through a ReplayOutput, which is either a string or a mapped file.
 * ReadReplay splits the text, checks the first line against the running build and turns the others
 * into runs of one input with one or more checksums. Start has to come before the first Frame,
 * because the reader takes line one as the start. The functions at the end name new files and
 * prune old session recordings.
 */
#include "platform/session/replay.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/log.h"
#include "engine/services/application.h"
#include "platform/session/message.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#ifndef LAPMON_BUILD_ID
// With this fallback BuildId ends in "+unknown", and the check in StartOf then tells programs
// apart by their version alone.
#define LAPMON_BUILD_ID "unknown"
#endif

namespace lapmon::session {
namespace {

using nlohmann::json;

constexpr char kMagic[] = "lapmon replay";
constexpr size_t kHexDigits = 8;  // a 32-bit checksum a frame
// Three characters: the quote that ends the checksums, the brace that ends the object and the
// newline. FrameLine leaves both open so that these can follow.
constexpr std::string_view kLineEnd = "\"}\n";

// A frame's checksum and the line's closing characters, written without allocating: an idle
// frame costs only this.
struct SumAndEnd {
    // Eight digits and the three closing characters, with no terminating zero, so read it through
    // view().
    char text[kHexDigits + 3];
    explicit SumAndEnd(uint32_t value) {
        static constexpr char kDigits[] = "0123456789abcdef";
        // Fills from the right, lowest four bits first, and keeps leading zeros: 0x1a2b becomes
        // 00001a2b. The fixed width lets RunOf cut the string without separators.
        for (size_t i = kHexDigits; i-- > 0; value >>= 4) text[i] = kDigits[value & 0xf];
        std::memcpy(text + kHexDigits, kLineEnd.data(), kLineEnd.size());
    }
    std::string_view view() const { return {text, sizeof text}; }
};

// A whole float keeps its decimal point in the text (2 is written 2.0), which is how ValueOf later
// tells it from an integer.
json ValueJson(const engine::Prefs::Value& value) {
    return std::visit([](const auto& v) { return json(v); }, value);
}

engine::Prefs::Value ValueOf(const json& value, const std::string& key) {
    if (value.is_number_integer()) return value.get<int>();
    if (value.is_number_float()) return value.get<float>();
    if (value.is_string()) return value.get<std::string>();
    throw ReplayError("the stored value of " + Echo(key) + " is neither a number nor a text");
}

// The actions of `a` are not compared: RunReplay performs a line's actions before its first frame
// only. So a frame with actions needs a line of its own, while quiet frames after it may join that
// line. Checksums are left out because they may differ from frame to frame under equal input.
bool SameInput(const ReplayFrame& a, const ReplayFrame& b) {
    return a.realDeltaSeconds == b.realDeltaSeconds && a.raw.pointerDown == b.raw.pointerDown &&
           a.raw.pointerPosition.x == b.raw.pointerPosition.x && a.raw.pointerPosition.y == b.raw.pointerPosition.y &&
           a.raw.spacePressed == b.raw.spacePressed && a.raw.typedText == b.raw.typedText &&
           a.raw.erasedCharacters == b.raw.erasedCharacters && a.screen.x == b.screen.x && a.screen.y == b.screen.y &&
           b.actions.empty();
}

// The frame's line up to its checksums, whose string stays open.
std::string FrameLine(const ReplayFrame& frame) {
    // Floats are widened to double and printed with enough digits to give the same float back, so
    // a replay steps by exactly the recorded times.
    json line = {{"dt", frame.realDeltaSeconds},
                 {"at", {frame.raw.pointerPosition.x, frame.raw.pointerPosition.y}},
                 {"screen", {frame.screen.x, frame.screen.y}}};
    // Entries at their default are left out to keep lines short. RunOf fills in the same defaults,
    // so change both together.
    if (frame.raw.pointerDown) line["down"] = true;
    if (frame.raw.spacePressed) line["space"] = true;
    if (!frame.raw.typedText.empty()) line["typed"] = frame.raw.typedText;
    if (frame.raw.erasedCharacters) line["erase"] = frame.raw.erasedCharacters;
    if (!frame.actions.empty()) line["do"] = frame.actions;
    // Typed bytes that are not valid UTF-8 become the replacement character; with the default
    // handler dump would throw in the middle of a run.
    std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace);
    text.pop_back();  // the closing brace: the checksums follow
    // Added by hand because the JSON library sorts its keys, and "sums" has to stand last: the
    // recorder can extend a string only at the very end of the output.
    return text + ",\"sums\":\"";
}

float Number(const json& line, const char* key, float fallback) {
    auto found = line.find(key);
    return found != line.end() && found->is_number() ? found->get<float>() : fallback;
}

// A missing key throws the JSON library's own exception, which ReadReplay reports as damage.
engine::Vec2 Pair(const json& line, const char* key) {
    const json& pair = line.at(key);
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number())
        throw ReplayError(std::string("'") + key + "' is not a pair of numbers");
    return {pair[0].get<float>(), pair[1].get<float>()};
}

ReplayRun RunOf(const json& line) {
    ReplayRun run;
    ReplayFrame& frame = run.frame;
    // The fallback of -1 makes a missing or non-numeric time fail the range check below.
    frame.realDeltaSeconds = Number(line, "dt", -1);
    if (!(frame.realDeltaSeconds >= 0 && frame.realDeltaSeconds <= 60)) throw ReplayError("a frame's time is not from 0 to 60 s");
    frame.raw.pointerPosition = Pair(line, "at");
    frame.screen = Pair(line, "screen");
    frame.raw.pointerDown = line.value("down", false);
    frame.raw.spacePressed = line.value("space", false);
    frame.raw.typedText = line.value("typed", std::string());
    frame.raw.erasedCharacters = line.value("erase", 0);
    frame.actions = line.value("do", std::vector<std::string>());
    const std::string sums = line.at("sums").get<std::string>();
    // Sixteen digits are two frames, twelve are refused. Refusing an empty string gives each run
    // at least one frame, the one its actions come before.
    if (sums.empty() || sums.size() % kHexDigits) throw ReplayError("a frame's checksums are cut");
    for (size_t at = 0; at < sums.size(); at += kHexDigits) {
        size_t used = 0;
        uint32_t value = static_cast<uint32_t>(std::stoul(sums.substr(at, kHexDigits), &used, 16));
        // stoul stops at the first character it cannot use, so "12zz0000" uses two and is refused
        // here. Text that does not start as a number makes stoul throw, which ReadReplay reports
        // as damage.
        if (used != kHexDigits) throw ReplayError("a frame's checksum is not hexadecimal");
        run.checksums.push_back(value);
    }
    return run;
}

// A last line that a killed run cut short keeps its whole frames.
std::optional<json> Mended(const std::string& line) {
    // The same words inside typed text cannot match, because JSON escapes their quotes.
    size_t sums = line.rfind(",\"sums\":\"");
    if (sums == std::string::npos) return std::nullopt;
    size_t digits = line.size() - sums - std::strlen(",\"sums\":\"");
    // With 20 digits left, 16 are kept and 4 dropped. A closing quote at the cut counts as a digit
    // here and goes the same way: 17 characters keep 16.
    size_t whole = digits - digits % kHexDigits;
    if (whole == 0) return std::nullopt;
    std::string mended = line.substr(0, line.size() - (digits - whole)) + "\"}";
    json parsed = json::parse(mended, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

ReplayStart StartOf(const json& line, const std::string& build) {
    // A first line that did not parse arrives as a discarded value, which is no object, so it gets
    // this message too.
    if (!line.is_object() || line.value("replay", std::string()) != kMagic) throw ReplayError("this is no lapmon replay");
    ReplayStart start;
    start.build = line.value("build", std::string());
    // A recording holds inputs and checksums, not results, and another build may take another way
    // from the same inputs.
    if (start.build != build)
        throw ReplayError("it was recorded by build " + Echo(start.build) + ", and this is build " + Echo(build));
    // The const object must not be indexed with a missing key, hence contains() first. Null stands
    // for a run without a seed.
    if (line.contains("seed") && !line["seed"].is_null()) start.seed = line["seed"].get<unsigned long long>();
    start.scene = line.value("scene", std::string());
    start.ads = line.value("ads", std::string("ready"));
    engine::Vec2 screen = Pair(line, "screen");
    start.screen = {static_cast<int>(screen.x), static_cast<int>(screen.y)};
    for (const auto& [key, value] : line.at("store").items()) start.store.emplace_back(key, ValueOf(value, key));
    start.random = line.at("random").get<std::string>();
    return start;
}

// Holds the caller's string by reference, so the string has to outlive this object. Construction
// empties it.
class MemoryOutput final : public ReplayOutput {
public:
    explicit MemoryOutput(std::string& into) : text_(into) { text_.clear(); }
    void Append(std::string_view text) override { text_.append(text); }
    void WriteAt(size_t at, std::string_view text) override {
        // Grown first, so that the replacement lies inside the text: 11 bytes at 97 of 100 make it
        // 108 long.
        if (at + text.size() > text_.size()) text_.resize(at + text.size());
        text_.replace(at, text.size(), text);
    }
    size_t size() const override { return text_.size(); }
    std::string Text() const override { return text_; }

private:
    std::string& text_;
};

#ifndef __EMSCRIPTEN__
// Grows a mebibyte at a time; the bytes past the end read as zeros until the file is closed and
// cut to its length.
class MappedFile final : public ReplayOutput {
public:
    static constexpr size_t kChunk = 1 << 20;

    // An existing file is emptied, a symbolic link as the path's last part is refused, and a new
    // file is open to its owner only.
    explicit MappedFile(const std::string& path)
        : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (fd_ < 0) throw ReplayError("cannot write the replay " + Echo(path) + ": " + std::strerror(errno));
        Grow(kChunk);
    }
    ~MappedFile() override {
        // Unmapped before the cut, so that no mapped page lies past the file's end. The length
        // kept is size_, not the capacity.
        if (data_) munmap(data_, capacity_);
        if (ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
            // Zeros past the end are read as the end; nothing more to do.
        }
        close(fd_);
    }
    void Append(std::string_view text) override { WriteAt(size_, text); }
    void WriteAt(size_t at, std::string_view text) override {
        if (at + text.size() > capacity_) Grow(at + text.size() + kChunk);
        // After a failed growth there is no mapping: the text is dropped and the run goes on.
        if (!data_) return;
        std::memcpy(data_ + at, text.data(), text.size());
        size_ = std::max(size_, at + text.size());
    }
    size_t size() const override { return size_; }
    std::string Text() const override { return data_ ? std::string(data_, size_) : std::string(); }

private:
    void Grow(size_t atLeast) {
        // Rounds up to whole chunks. A write ending at 1,048,600 asks for 2,097,176 and gets
        // 3,145,728, so more than a chunk stays free.
        size_t capacity = (atLeast + kChunk - 1) / kChunk * kChunk;
        if (data_) munmap(data_, capacity_);
        data_ = nullptr;
        // The file is lengthened before it is mapped, since touching mapped pages past its end
        // raises a bus error. Earlier bytes need no copying: a shared mapping writes to the file
        // itself.
        if (ftruncate(fd_, static_cast<off_t>(capacity)) != 0) return;
        void* mapped = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (mapped == MAP_FAILED) return;
        data_ = static_cast<char*>(mapped);
        capacity_ = capacity;
    }

    int fd_;
    char* data_ = nullptr;
    size_t capacity_ = 0, size_ = 0;
};
#endif

}  // namespace

std::unique_ptr<ReplayOutput> MappedReplayFile(const std::string& path) {
#ifdef __EMSCRIPTEN__
    throw ReplayError("the browser keeps its replay in memory, not in " + Echo(path));
#else
    return std::make_unique<MappedFile>(path);
#endif
}

std::unique_ptr<ReplayOutput> ReplayInMemory(std::string& into) { return std::make_unique<MemoryOutput>(into); }

ReplayRecorder::ReplayRecorder(std::unique_ptr<ReplayOutput> output, size_t maxBytes)
    : output_(std::move(output)), maxBytes_(maxBytes) {}

void ReplayRecorder::Start(const ReplayStart& start) {
    // An explicit object, so that an empty store is written as {} and not as null.
    json store = json::object();
    for (const auto& [key, value] : start.store) store[key] = ValueJson(value);
    json line = {{"replay", kMagic},
                 {"build", start.build},
                 {"seed", start.seed ? json(*start.seed) : json()},
                 {"scene", start.scene},
                 {"ads", start.ads},
                 {"screen", {start.screen.width, start.screen.height}},
                 {"store", store},
                 {"random", start.random}};
    // JSON escapes newlines inside strings, so the start stays on one line, as ReadReplay's
    // splitting needs.
    output_->Append(line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
}

void ReplayRecorder::Frame(const ReplayFrame& frame) {
    // Once full, later frames are dropped for good, even short ones: a gap would set the following
    // checksums against the wrong frames.
    if (full_) return;
    const SumAndEnd sum(frame.checksum);
    if (last_ && SameInput(*last_, frame)) {
        if (output_->size() + kHexDigits > maxBytes_) {
            full_ = true;
            return;
        }
        // Overwrites the closing characters and writes them again after the new checksum. With 100
        // bytes written and tail_ at 97, 11 bytes make 108 and tail_ becomes 105. The net growth
        // is the eight digits the limit check counts.
        output_->WriteAt(tail_, sum.view());
        tail_ += kHexDigits;
    } else {
        std::string line = FrameLine(frame) + std::string(sum.view());
        if (output_->size() + line.size() > maxBytes_) {
            full_ = true;
            return;
        }
        output_->Append(line);
        tail_ = output_->size() - kLineEnd.size();
        last_ = frame;
    }
}

Replay ReadReplay(const std::string& path, const std::string& build) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReplayError("cannot read the replay " + Echo(path));
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // A run killed while its file was mapped leaves zeros after its last frame.
    text.resize(std::min(text.size(), text.find('\0')));
    std::vector<std::string> lines;
    std::istringstream split(text);
    for (std::string line; std::getline(split, line);)
        if (!line.empty()) lines.push_back(line);
    if (lines.empty()) throw ReplayError("the replay " + Echo(path) + " is empty");
    Replay replay;
    try {
        json first = json::parse(lines[0], nullptr, false);
        replay.start = StartOf(first, build);
        for (size_t i = 1; i < lines.size(); ++i) {
            json line = json::parse(lines[i], nullptr, false);
            // Only the last line can be a cut one; a line that does not parse anywhere else falls
            // through to the damage error below.
            if (line.is_discarded() && i + 1 == lines.size()) {
                std::optional<json> mended = Mended(lines[i]);
                if (!mended) break;  // not one whole frame on it
                line = *mended;
            }
            if (!line.is_object()) throw ReplayError("line " + std::to_string(i + 1) + " is damaged");
            replay.runs.push_back(RunOf(line));
        }
    } catch (const ReplayError& e) {
        // This handler has to stand before the general one, which would otherwise catch
        // ReplayError too and call a recording of another build damaged.
        throw ReplayError("the replay " + Echo(path) + " cannot be played: " + e.what());
    } catch (const std::exception& e) {
        throw ReplayError("the replay " + Echo(path) + " is damaged: " + OneLine(e.what()));
    }
    return replay;
}

namespace {

// UTC, with fixed-width fields from year to second, so that sorting names by text sorts them by
// time; NewSessionRecording relies on that.
std::string Stamp() {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
    return stamp;
}

// `prefix`STAMP.jsonl in the folder, with a number after the stamp when that name is taken.
std::filesystem::path FreshName(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code error;
    const std::string stamp = Stamp();
    std::filesystem::path path = folder / (prefix + stamp + ".jsonl");
    // An error while looking counts as "not there", which ends the loop. The name is only chosen
    // here, not reserved.
    for (int n = 2; std::filesystem::exists(path, error); ++n)
        path = folder / (prefix + stamp + "-" + std::to_string(n) + ".jsonl");
    return path;
}

}  // namespace

std::string KeepCopy(const std::string& recording, const std::string& recordingPath) {
    std::filesystem::path path = FreshName(std::filesystem::path(recordingPath).parent_path(), "replay-");
    std::ofstream out(path, std::ios::binary);
    out << recording;
    // One test covers opening, writing and flushing, because a stream that failed earlier stays
    // failed.
    if (!out.flush()) throw ReplayError("cannot write " + Echo(path.string()));
    return path.string();
}

std::string NewSessionRecording(const std::string& savePath) {
    namespace fs = std::filesystem;
    constexpr size_t kKept = 3;
    std::error_code error;
    const fs::path dataFolder = fs::path(savePath).parent_path();
    const fs::path folder = dataFolder / "replays";
    // The data folder is the player's alone, as the save makes it when it comes first.
    const bool madeDataFolder = !dataFolder.empty() && !fs::exists(dataFolder, error);
    fs::create_directories(folder, error);
    // Asked before create_directories, which makes both folders at once. A data folder that was
    // already there keeps its permissions.
    if (madeDataFolder) fs::permissions(dataFolder, fs::perms::owner_all, error);
    if (error || !fs::is_directory(folder, error)) {
        engine::Log::Warning(OneLine("cannot keep this session's replay in " + folder.string() + ": " + error.message()));
        return {};
    }
    fs::permissions(folder, fs::perms::owner_all, error);
    std::vector<fs::path> earlier;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".jsonl" && entry.path().filename().string().rfind("session-", 0) == 0)
            earlier.push_back(entry.path());
    std::sort(earlier.begin(), earlier.end());
    // Leaves two, and the new file makes three: of five earlier ones, indexes 0, 1 and 2 go.
    // Adding to i avoids subtracting from an unsigned size, which would wrap for an empty folder.
    // Copies made by KeepCopy start with "replay-" and are not counted.
    for (size_t i = 0; i + (kKept - 1) < earlier.size(); ++i) fs::remove(earlier[i], error);
    return FreshName(folder, "session-").string();
}

std::string BuildId() { return std::string(engine::Application::kDefaultVersion) + "+" + LAPMON_BUILD_ID; }

}  // namespace lapmon::session
