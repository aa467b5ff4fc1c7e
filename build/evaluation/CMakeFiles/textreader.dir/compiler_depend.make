# Empty compiler generated dependencies file for textreader.
# This may be replaced when dependencies are built.
