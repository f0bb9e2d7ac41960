# The plugin's own tests run it in inner pytest sessions too.
pytest_plugins = ["pytester"]
