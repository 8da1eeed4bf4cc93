// Engine layer: profile, resistance laws, capacity, transfer curves, solver, analysis.
