"""What multiprocessing.py's pool runs: a module without xwf, which exists
only inside the host, so that a worker process can import it."""


def square(number):
    return number * number
