// SPDX-License-Identifier: MIT
// Random deployment of a fleet: rejection sampling with the game's own position formulas and a
// fixed five-cell occupancy test, then the depth charges dropped on open water.
#pragma once

#include "game/marno1.h"
#include "platform/numeric.h"

namespace game {

// What one deployment spent, for the statistics tool.
struct DeploymentCounters {
    long shipAttempts = 0;
    long chargeAttempts = 0;
    long ships = 0;
    long shipsAlongRows = 0;
};

// One deployment on a board whose entries are all 0. Returns false, with the board partly
// filled, once a piece has no place left: a ship with no position whose five test cells are
// free, or fewer cells of open water than depth charges.
bool DeployOnce(BoardArray& board, const CountArray& shipCount, platform::RandomSource& random,
                DeploymentCounters* counters = nullptr);

// How many whole deployments PlaceFleet tries before it gives up.
inline constexpr int kDeploymentTries = 20;

enum class Placement { Placed, DoesNotFit };

// Reseeds the random source, then deploys the fleet of state.ShipCount. On success Board holds
// exactly the new fleet on cells 10..109 and 0 everywhere else. A deployment that runs out of
// room is started again from a cleared board, up to kDeploymentTries times; when none succeeds
// Board is left as it was and DoesNotFit returned.
Placement PlaceFleet(Marno1& state, platform::RandomSource& random);

} // namespace game
