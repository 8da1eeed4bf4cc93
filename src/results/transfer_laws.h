#pragma once
// The load-transfer laws that a result names for its curves, and the one
// wording of laws that the project summary and the report share.
#include <optional>
#include <string>

#include "base/json.h"
#include "model/transfer_laws.h"

namespace tarvex::results {

// The laws a run used, from the models of its shaft curves (those at the
// output depths and the generated ones, top down; the free length's zero
// curve is no law, and a blend of manual curves is "User defined") and of its
// tip curve (tip_model). None when the record holds no load transfer: a
// capacity-only run.
std::optional<model::TransferLaws> transfer_laws_used(const base::Json& result);

// The result's laws when it holds load transfer, else the laws the project
// plans (model::transfer_laws_planned); none for a capacity-only project,
// whatever the result holds.
std::optional<model::TransferLaws> transfer_laws(const base::Json& project,
                                                 const base::Json* result);

// "t-z API, Coyle & Reese (1966) · Q-w Skempton"; a part without a law is
// left out.
std::string transfer_laws_text(const model::TransferLaws& laws);

}  // namespace tarvex::results
