# Empty dependencies file for checker_shared.
# This may be replaced when dependencies are built.
