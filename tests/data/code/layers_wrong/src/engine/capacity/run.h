// a later stage
