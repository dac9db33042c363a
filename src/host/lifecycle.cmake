# Entry points and lifecycle: targets ctb_host and ctbreports.
