file(REMOVE_RECURSE
  "libchecker_shared.a"
)
