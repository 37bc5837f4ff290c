#include "game/services/qn_manager.h"

#include "engine/core/world.h"
#include "game/services/ab_testing_manager.h"
#include "game/services/ads_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/i18n_manager.h"
#include "game/services/mmp_manager.h"
#include "game/services/qn_data_manager.h"

namespace lapmon {

engine::Ref<QnManager> QnManager::instance;

void QnManager::Awake() { instance = this; }

engine::GameObject* CreateServicesRoot(engine::World& world, const QnConfig& config) {
    engine::GameObject* root = nullptr;
    {
        // The services wake together once the configuration is in place, in this order: the ad
        // service's start-up needs the store, analytics and attribution already registered.
        engine::World::BuildScope scope(world);
        root = world.CreateObject("QnManager");
        root->AddComponent<QnManager>()->qnConfig = config;
        root->AddComponent<QnDataManager>();
        root->AddComponent<AnalyticsManager>();
        root->AddComponent<MmpManager>();
        root->AddComponent<ABTestingManager>();
        root->AddComponent<I18nManager>();
        root->AddComponent<AdsManager>();
    }
    world.DontDestroyOnLoad(root);
    return root;
}

}  // namespace lapmon
