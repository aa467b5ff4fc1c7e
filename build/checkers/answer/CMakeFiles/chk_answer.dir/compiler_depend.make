# Empty compiler generated dependencies file for chk_answer.
# This may be replaced when dependencies are built.
