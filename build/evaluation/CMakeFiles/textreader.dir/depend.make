# Empty dependencies file for textreader.
# This may be replaced when dependencies are built.
