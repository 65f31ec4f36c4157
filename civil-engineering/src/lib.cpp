// The civil model: registration, hooks and procedures live here.
