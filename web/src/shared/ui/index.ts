export { FriendlyError, type FriendlyErrorProps } from "./FriendlyError";
export { EmptyState, type EmptyStateProps, type EmptyStateAction } from "./EmptyState";
export { Skeleton, SkeletonList, clampRows, type SkeletonProps, type SkeletonListProps } from "./Skeleton";
export { ILLUSTRATIONS, type Illustration } from "./illustrations";
