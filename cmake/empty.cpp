// Keeps a library target linkable while its directory has no sources yet.
