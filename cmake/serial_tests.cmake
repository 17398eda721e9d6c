# The tests that load the machine themselves run alone: their senders count on the
# cores they start, as on a board, not on what the rest of the suite leaves them.
set_tests_properties(
  ActionQueueUnderLoad.EverySendersRecordArrivesOnceAndInItsOrder
  GypsyPurseUnderLoad.ConcurrentDepositsAllCount
  PROPERTIES RUN_SERIAL TRUE)
