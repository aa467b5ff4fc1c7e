# Empty dependencies file for checker_main.
# This may be replaced when dependencies are built.
