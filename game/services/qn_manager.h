#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/services/qn_config.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace lapmon {

class AdsManager;
class AnalyticsManager;
class QnDataManager;
class MmpManager;
class SettingManager;
class ABTestingManager;
class I18nManager;

// The publisher services root: one object made before the first scene and kept across scene
// loads. Game code reaches every service through `instance`; each service registers itself here
// when it is created.
class QnManager : public engine::ComponentOf<QnManager> {
public:
    static engine::Ref<QnManager> instance;

    engine::Ref<AdsManager> adsManager;
    engine::Ref<AnalyticsManager> analyticsManager;
    engine::Ref<QnDataManager> dataManager;
    engine::Ref<MmpManager> mmpManager;
    engine::Ref<SettingManager> settingManager;
    engine::Ref<ABTestingManager> abTestingManager;
    engine::Ref<I18nManager> i18nManager;
    QnConfig qnConfig;

    void Awake() override;
};

// Makes the services root with every service on it and keeps it across scene loads. Needs the
// store, and the advert network and analytics sink where adverts and analytics should work.
engine::GameObject* CreateServicesRoot(engine::World& world, const QnConfig& config);

}  // namespace lapmon
