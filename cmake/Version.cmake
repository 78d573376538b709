# What `--version` prints, the same for every program of the project: its name, the project's
# version and the licence, on one line.
set(CIPOVAR_LICENCE MIT)
function(cipovar_version_line target program)
  target_compile_definitions(${target} PRIVATE
    CIPOVAR_VERSION_LINE="${program} ${PROJECT_VERSION}, licence ${CIPOVAR_LICENCE}")
endfunction()
