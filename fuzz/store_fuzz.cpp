// The save's contents at start-up: every key the game stores gets a value of a random type, or
// none; then the game scene starts, plays a few frames, a purchase and a merge, and dumps.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/game_types.h"
#include "game/core/m_data.h"
#include "game/services/i18n_manager.h"
#include "game/services/qn_data_manager.h"
#include "platform/session/script.h"
#include "platform/session/session.h"

namespace {

using lapmon::MData;

std::vector<std::string> StoredKeys() {
    std::vector<std::string> keys;
    for (int k = 0; k <= static_cast<int>(lapmon::kword::sounds); ++k)
        keys.push_back(MData::KeyOf(static_cast<lapmon::kword>(k)));
    for (int tile = 0; tile < 8; ++tile)
        for (const std::string& key : {MData::MonsterKey(tile), MData::LevelKey(tile), MData::ShinyKey(tile)})
            keys.push_back(key);
    for (std::string_view species : lapmon::kMonsterNames) {
        keys.push_back(std::string(species) + "_happened");
        keys.push_back(std::string(species) + "victory");
    }
    for (const char* key : {lapmon::I18nManager::kLanguageKey, lapmon::QnDataManager::kRevenueKey,
                            lapmon::QnDataManager::kRewardedsNbKey, lapmon::QnDataManager::kDebugWindowKey,
                            lapmon::QnDataManager::kPlayerSampleKey, lapmon::QnDataManager::kDeviceKeyKey})
        keys.push_back(key);
    return keys;
}

// Reads the input front to back; past its end every read gives zeros.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    template <class T>
    T Value() {
        unsigned char raw[sizeof(T)] = {};
        for (unsigned char& c : raw) c = Byte();
        T value;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }
    std::string Text() {
        std::string text;
        for (size_t length = Byte() % 24; length > 0; --length) text += static_cast<char>(Byte());
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Ints are mostly small, so that the game's own ranges are met as well as their edges.
engine::Prefs::Value IntValue(Bytes& bytes, uint8_t form) {
    if (form & 4) return bytes.Value<int>();
    return static_cast<int>(static_cast<int8_t>(bytes.Byte()));
}

struct Fixture {
    Fixture() {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        options = lapmon::ParseOptions({"--headless", "--memory", "--seed", "1", "--scene", "starter1"});
        std::istringstream none;
        inputs = lapmon::session::ReadSessionInputs(options, none);
        inputs.commands = lapmon::session::ParseScript(
            "frames 3\ntap spawnButton\ntap spawnButton\ndrag tile:0 tile:1\nframes 3\ndump\n");
    }
    lapmon::Options options;
    lapmon::session::SessionInputs inputs;
    std::vector<std::string> keys = StoredKeys();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    Bytes bytes(data, size);
    fixture.inputs.prefs.clear();
    for (const std::string& key : fixture.keys) {
        uint8_t form = bytes.Byte();
        switch (form % 4) {
            case 0: break;
            case 1: fixture.inputs.prefs.emplace_back(key, IntValue(bytes, form)); break;
            case 2: fixture.inputs.prefs.emplace_back(key, bytes.Value<float>()); break;
            case 3: fixture.inputs.prefs.emplace_back(key, bytes.Text()); break;
        }
    }
    // The same play for the same input.
    engine::Random::Seed(1);
    std::ostringstream out;
    lapmon::session::Session session(fixture.options, fixture.inputs, out);
    try {
        session.RunScript();
    } catch (const lapmon::session::ScriptError&) {
        // A stored state may cover the board (a battle, a screen): the script stops there, as a
        // player's script would, and what has been played so far has still run.
    }
    return 0;
}
