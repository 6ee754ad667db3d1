namespace talvok {}
