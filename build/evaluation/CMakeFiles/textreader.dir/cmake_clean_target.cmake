file(REMOVE_RECURSE
  "libtextreader.a"
)
