// SPDX-License-Identifier: MIT
// Random deployment of a fleet, and the new game built on it: rejection sampling with the game's
// own position formulas and a fixed five-cell occupancy test, then the depth charges dropped on
// open water.
#pragma once

#include "game/marno1.h"
#include "platform/numbers/random.h"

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
bool DeployOnce(BoardArray& board, const Fleet& fleet, platform::RandomSource& random,
                DeploymentCounters* counters = nullptr);

// How many whole deployments PlaceFleet tries before it gives up.
inline constexpr int kDeploymentTries = 20;

enum class Placement { Placed, DoesNotFit };

// Deploys the fleet with the draws of `random`. On success `board` holds exactly the new fleet
// on cells 10..109 and 0 everywhere else. A deployment that runs out of room is started again
// from a cleared board, up to kDeploymentTries times; when none succeeds `board` is left as it
// was and DoesNotFit returned.
Placement PlaceFleet(BoardArray& board, const Fleet& fleet, platform::RandomSource& random);

// A new game: the fleet of ShipCount placed on a cleared board, TotalHits and TypeHits back to
// 0. All or nothing: a fleet that does not fit leaves the game as it was. The caller hands in
// the draws of this game, a fresh sequence each time.
Placement NewGame(Marno1& state, platform::RandomSource& random);

} // namespace game
