# A test whose tool the build lacks still shows in ctest's list, as skipped with its reason,
# instead of vanishing: a distribution's build passes without the tool, and ./test.sh, which
# installs every tool, fails on any skip.
function(add_skipped_test name label reason)
    add_test(NAME ${name} COMMAND sh -c "echo 'skipped: ${reason}'; exit 77")
    set_tests_properties(${name} PROPERTIES LABELS ${label} SKIP_RETURN_CODE 77)
endfunction()
