/*
 * Reads and writes keyed entries straight in the engine's preference store, with no copy held in
 * the object, so a getter sees what was last stored. Waking registers the object on the services
 * root and makes a device key when the store has none. Making that key reads the seed in the
 * root's configuration, which must be in place before waking. Revenues travel as JSON text and are
 * checked on the way back.
 */
#include "game/services/qn_data_manager.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/services/qn_manager.h"

namespace lapmon {
namespace {

engine::Prefs& Store() { return engine::Prefs::Current(); }

// Keeps a seeded run's device key apart from other draws made from the same seed.
constexpr uint32_t kKeySalt = 0x6b657931;

// Parsing with exceptions off turns malformed text into a discarded value, which fails the object
// test. One amount that is not a finite number refuses the whole map rather than returning part of
// it.
std::optional<QnDataManager::RevenueMap> ParseRevenues(const std::string& text) {
    const nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
    if (!stored.is_object()) return std::nullopt;
    QnDataManager::RevenueMap revenues;
    for (const auto& [key, amount] : stored.items()) {
        if (!amount.is_number() || !std::isfinite(amount.get<double>())) return std::nullopt;
        revenues[key] = amount.get<double>();
    }
    return revenues;
}

}  // namespace

void QnDataManager::Awake() {
    Root().dataManager = this;
    if (Store().GetString(kDeviceKeyKey).empty()) Store().SetString(kDeviceKeyKey, NewDeviceKey());
}

std::optional<QnDataManager::RevenueMap> QnDataManager::GetZavUderRevenue() const {
    if (!Store().HasKey(kRevenueKey)) return std::nullopt;
    std::optional<RevenueMap> revenues = ParseRevenues(Store().GetString(kRevenueKey));
    if (!revenues)
        engine::Log::Warning(std::string("services: the stored ") + kRevenueKey +
                             " is not a map of amounts; starting from an empty one");
    return revenues;
}

// Amounts must be finite: JSON writes NaN or infinity as null, which ParseRevenues refuses on the
// next read along with the rest of the map.
void QnDataManager::SetZavUderRevenue(const RevenueMap& revenues) {
    Store().SetString(kRevenueKey, nlohmann::json(revenues).dump());
}

void QnDataManager::IncrementRewardedsNb() { Store().SetInt(kRewardedsNbKey, GetRewardedsNb() + 1); }
int QnDataManager::GetRewardedsNb() const { return Store().GetInt(kRewardedsNbKey); }

bool QnDataManager::GetDebugWindowOpened() const { return Store().GetInt(kDebugWindowKey) == 1; }
void QnDataManager::SetDebugWindowOpened(bool opened) { Store().SetInt(kDebugWindowKey, opened ? 1 : 0); }

std::string QnDataManager::GetPlayerSample() const { return Store().GetString(kPlayerSampleKey); }
void QnDataManager::SetPlayerSample(const std::string& sample) { Store().SetString(kPlayerSampleKey, sample); }

// A configured key is returned without being stored, so the stored one is back in use once the
// configuration is empty.
std::string QnDataManager::DeviceKey() const {
    const std::string& configured = Root().qnConfig.deviceKey;
    return configured.empty() ? Store().GetString(kDeviceKeyKey) : configured;
}

// A random (version 4) identifier from the system's entropy, not the game's generator: two
// installs must never share it. A seeded run draws it from its own generator of the seed, apart
// from the game's, whose draws it leaves as they were.
std::string QnDataManager::NewDeviceKey() const {
    unsigned char bytes[16];
    if (const std::optional<uint64_t>& seed = Root().qnConfig.keySeed) {
        std::seed_seq mixed{static_cast<uint32_t>(*seed), static_cast<uint32_t>(*seed >> 32), kKeySalt};
        std::mt19937_64 seeded(mixed);
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(seeded() & 0xFF);
    } else {
        std::random_device entropy;
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(entropy() & 0xFF);
    }
    // The version and variant bits are fixed whatever was drawn: 0xAB becomes 0x4B in byte 6, and
    // 0xFF becomes 0xBF in byte 8.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::string key;
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 group the 32 digits as 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10) key += '-';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        key += hex;
    }
    return key;
}

}  // namespace lapmon
