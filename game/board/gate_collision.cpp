/*
 * Reacts only to a collider tagged MonsterGateDumb that has a Monster on it or above it; without a
 * host or track the coin burst is skipped, but LevelUP still runs.
 */
#include "game/board/gate_collision.h"

#include "engine/physics/collider.h"
#include "game/board/board_host.h"
#include "game/board/monster.h"
#include "game/board/run_area.h"

namespace lapmon {

void GateCollision::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("MonsterGateDumb")) return;
    Monster* runner = other.GetComponentInParent<Monster>();
    if (!runner) return;
    if (RunArea* track = runner->host ? runner->host->Track() : nullptr)
        track->BlastCoinAt(other.transform().position());
    runner->LevelUP(false);
}

}  // namespace lapmon
