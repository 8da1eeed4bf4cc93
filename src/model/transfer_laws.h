#pragma once
// The load-transfer laws of an analysis, named as the engine names its
// curves: the t-z laws along the shaft, each once, from the ground down, and
// the Q-w law at the toe. transfer_laws_planned reads them from a project
// before any run, by the same choice the engine makes (a soil's own law, then
// Reese & O'Neill for a drilled shaft, then the USACE pair or the clay and
// sand models of the transfer settings); the result tables read the laws a
// run actually used from its record.
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace tarvex::model {

struct TransferLaws {
  std::vector<std::string> shaft;  // t-z laws, top down, each once
  std::string tip;                 // Q-w law; empty when no layer reaches the toe
};

// The laws the analysis of the stored project p will use; none when its mode
// computes no load transfer (capacity only). Manual curves are "User
// defined". Fails with the failure of a project lacking a block it reads.
std::optional<TransferLaws> transfer_laws_planned(const base::Json& p);

}  // namespace tarvex::model
